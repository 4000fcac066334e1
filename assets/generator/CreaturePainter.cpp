/*
 * Defines the base destructor out of line, giving the vtable one home.
 */
#include "CreaturePainter.h"

CreaturePainter::~CreaturePainter() = default;
