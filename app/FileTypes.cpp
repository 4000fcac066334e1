/*
 * Builds the one file type entry, fills in its fields and appends it to the list.
 */
#include "app/FileTypes.h"

namespace prank::FileTypes {

RunStatic<Ref<FileType>> pUntitled;
RunStatic<Ref<Array<Ref<FileType>>>> pAllFileTypes{[] { return NewArray<Ref<FileType>>(-1); }};

Ref<FileType> Untitled() { return pUntitled; }

void _Initialize() {
    pUntitled = New<FileType>();
    // entry refers to the object that pUntitled holds, so Untitled() gives callers these fields.
    FileType& entry = Use(pUntitled);
    entry.Name = "text";
    entry.Extensions = "";
    entry.MacType = "TEXT";
    entry.MacCreator = "Mrvl";
    entry.MimeType = "";
    entry.Imported = true;
    entry.ConformsTo = "";
    Use(pAllFileTypes).Append(pUntitled);
    Use(Untitled()).ToString();
}

}  // namespace prank::FileTypes
