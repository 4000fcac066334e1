/*
 * Gives a class that declares no events or no properties a shared empty table, so callers need no
 * null check.
 */
#include "Object.h"

#include "EventTable.h"
#include "PropertyTable.h"

namespace platform {

const EventTable& Object::Events() const {
    static const EventTable none;
    return none;
}

const PropertyTable& Object::Properties() const {
    static const PropertyTable none;
    return none;
}

}  // namespace platform
