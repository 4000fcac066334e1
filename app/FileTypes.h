#pragma once

#include "app/Platform.h"
#include "platform/Array.h"
#include "platform/FileType.h"
#include "platform/RunStatic.h"

// The program's file-type set: one entry, built and registered at start-up.
namespace prank::FileTypes {

extern RunStatic<Ref<FileType>> pUntitled;
extern RunStatic<Ref<Array<Ref<FileType>>>> pAllFileTypes;

Ref<FileType> Untitled();
void _Initialize();

}  // namespace prank::FileTypes
