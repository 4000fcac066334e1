#pragma once

#include "app/Platform.h"
#include "platform/Array.h"
#include "platform/FileType.h"

// The program's file-type set: one entry, built and registered at start-up.
namespace prank::FileTypes {

extern Ref<FileType> pUntitled;
extern Ref<Array<Ref<FileType>>> pAllFileTypes;

Ref<FileType> Untitled();
void _Initialize();

}  // namespace prank::FileTypes
