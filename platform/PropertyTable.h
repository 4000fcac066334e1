/*
 * Maps property names to a value type and a setter callable through a plain Object. A class fills
 * its table with chained Integer, Boolean, Color and String calls; a reader then finds a record,
 * decodes a value of its type and hands it to set. Each typed method fixes the type tag and the
 * variant's alternative together, which keeps the two in step.
 */
#pragma once

#include <functional>
#include <map>
#include <string>
#include <variant>

#include "Color.h"
#include "Integer.h"

namespace platform {

class Object;

enum class PropertyType { Integer, Boolean, Color, String };

using PropertyValue = std::variant<Integer, bool, Color, std::string>;

// The properties of a class that a settings block may set: name to type and setter. Names match without
// regard to case, as the runtime's property names do.
class PropertyTable {
  public:
    // The value given to set must hold the alternative that type names, or std::get throws.
    struct Record {
        PropertyType type;
        std::function<void(Object&, const PropertyValue&)> set;
    };

    template <class C>
    PropertyTable& Integer(const std::string& name, void (C::*setter)(platform::Integer)) {
        return Add<C, platform::Integer>(name, PropertyType::Integer, setter);
    }
    template <class C>
    PropertyTable& Boolean(const std::string& name, void (C::*setter)(bool)) {
        return Add<C, bool>(name, PropertyType::Boolean, setter);
    }
    template <class C>
    PropertyTable& Color(const std::string& name, void (C::*setter)(platform::Color)) {
        return Add<C, platform::Color>(name, PropertyType::Color, setter);
    }
    template <class C>
    PropertyTable& String(const std::string& name, void (C::*setter)(const std::string&)) {
        return Add<C, std::string>(name, PropertyType::String, setter);
    }

    const Record* Find(const std::string& name) const;

  private:
    template <class C, class V, class Setter>
    PropertyTable& Add(const std::string& name, PropertyType type, Setter setter) {
        // A name added again, in whatever case, replaces the earlier record. The cast to C is
        // unchecked, so a table may only be applied to objects of class C or derived from it.
        records_[Key(name)] = Record{type, [setter](Object& target, const PropertyValue& value) {
                                         (static_cast<C&>(target).*setter)(std::get<V>(value));
                                     }};
        return *this;
    }
    static std::string Key(const std::string& name);

    std::map<std::string, Record> records_;
};

}  // namespace platform
