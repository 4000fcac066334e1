/*
 * Registers the application class, binds its three events by name, and returns the registered
 * application object under its own type; the class record and event table are each built once.
 */
#include "app/App.h"

#include "platform/Cast.h"
#include "platform/ClassRegistry.h"
#include "platform/EventTable.h"
#include "platform/Runtime.h"

namespace prank {

const ClassInfo& App::_ClassRecord() {
    static const ClassInfo& record = ClassRegistry::Shared().Register(
        {"App", "Application", [] { return Ref<Object>(New<class App>()); }});
    return record;
}

const EventTable& App::Events() const {
    static const EventTable table = [] {
        EventTable t;
        t.Bind("Opening", "Opening", &App::Opening)
            .Bind("Closing", "Closing", &App::Closing)
            .Bind("CancelClosing", "CancelClosing", &App::CancelClosing);
        return t;
    }();
    return table;
}

// The function hides the class of the same name, so the type must be written "class App" here.
Ref<class App> App() { return Cast<class App>(_GetAppObject()); }

}  // namespace prank
