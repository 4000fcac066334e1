#pragma once

#include <span>

#include "app/Platform.h"
#include "platform/Runtime.h"

namespace prank {

// The static initialisers of the program's classes, in the order they register.
extern const std::span<const Initializer> kProgramInitializers;

void _Main();
void _EarlyStartup();
void _InitFileTypes();
void _NewAppInstance();
void _ApplicationAddMenuHandlers();
void _LateStartup();
void _MakeDefaultView();

}  // namespace prank
