#pragma once

#include <memory>

namespace platform {

struct ClassInfo;
class EventTable;
class PropertyTable;

// The base of every platform and program class.
class Object : public std::enable_shared_from_this<Object> {
  public:
    Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() = default;

    // The class record of the registry, for objects made through it; nullptr otherwise.
    const ClassInfo* Class() const { return class_; }
    void _SetClass(const ClassInfo* info) { class_ = info; }

    // The events this class handles, by name; the platform does its default for the others.
    virtual const EventTable& Events() const;
    // The properties a settings block may set on this class.
    virtual const PropertyTable& Properties() const;

  private:
    const ClassInfo* class_ = nullptr;
};

}  // namespace platform
