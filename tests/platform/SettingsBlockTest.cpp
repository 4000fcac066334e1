/*
 * Checks the byte form that SettingsBlock writes and what _SetProperties does when it reads such
 * bytes back into an object. Settable offers one property of each type through its table, and its
 * setters log their names, so a test can see which records were applied and in what order. The bad
 * blocks begin with a good record, which shows where the reading stopped.
 */
#include <gtest/gtest.h>

#include "platform/Object.h"
#include "platform/PropertyTable.h"
#include "platform/SettingsBlock.h"
#include "platform/UnsupportedFormatException.h"

namespace platform {
namespace {

// An object with one property of each type, recording what the block set, in order.
class Settable : public Object {
  public:
    std::vector<std::string> applied;
    Integer count = 0;
    bool flag = false;
    Color colour;
    std::string text;

    void SetCount(Integer value) { count = value, applied.push_back("Count"); }
    void SetFlag(bool value) { flag = value, applied.push_back("Flag"); }
    void SetColour(Color value) { colour = value, applied.push_back("Colour"); }
    void SetText(const std::string& value) { text = value, applied.push_back("Text"); }

    const PropertyTable& Properties() const override {
        // Built at the first call and shared by the later ones. It holds pointers to member
        // functions, not to an object, so one table can serve each Settable.
        static const PropertyTable table = [] {
            PropertyTable t;
            t.Integer("Count", &Settable::SetCount)
                .Boolean("Flag", &Settable::SetFlag)
                .Color("Colour", &Settable::SetColour)
                .String("Text", &Settable::SetText);
            return t;
        }();
        return table;
    }
};

TEST(SettingsBlockTest, RecordsAreNameBlankValueBackToBackInTheFormOfTheirType) {
    const std::string block = SettingsBlock()
                                  .Integer("Count", -2)
                                  .Boolean("Flag", true)
                                  .Color("Colour", RGB(1, 2, 3, 4))
                                  .String("Text", "hé")
                                  .Bytes();
    // The lengths are given because the text's size field holds zero bytes, at which a plain
    // literal would end. Count takes 5 letters, a blank and 8 value bytes, 14 in all, with -2 in
    // two's complement, lowest byte first. Text takes 4 + 1 + 4 + 3: the size 3 counts bytes,
    // since é is two of them in UTF-8.
    EXPECT_EQ(block, std::string("Count \xFE\xFF\xFF\xFF\xFF\xFF\xFF\xFF", 14) + std::string("Flag \x01", 6) +
                         std::string("Colour \x01\x02\x03\x04", 11) +
                         std::string("Text \x03\x00\x00\x00h\xC3\xA9", 12));
    Settable target;
    _SetProperties(target, block);
    EXPECT_EQ(target.count, -2);
    EXPECT_TRUE(target.flag);
    EXPECT_EQ(target.colour, RGB(1, 2, 3, 4));
    EXPECT_EQ(target.text, "hé");
    EXPECT_EQ(target.applied, (std::vector<std::string>{"Count", "Flag", "Colour", "Text"}));
}

TEST(SettingsBlockTest, NamesMatchWithoutRegardToCase) {
    Settable target;
    _SetProperties(target, SettingsBlock().Integer("COUNT", 7).Bytes());
    EXPECT_EQ(target.count, 7);
}

TEST(SettingsBlockTest, ABadRecordRaisesAnExceptionNamingItAndNothingAfterItIsApplied) {
    const std::string good = SettingsBlock().Integer("Count", 1).Bytes();
    // Records are numbered from 1, so the bad one after the good one is record 2. The cut value
    // has 2 of its 8 bytes, and the text claims 9 bytes where 3 follow. That literal is split
    // before "abc" because the letters would otherwise be read as part of the hex escape.
    const struct {
        const char* what;
        std::string block;
        const char* named;
    } cases[] = {
        {"an unknown name", good + SettingsBlock().Integer("Size", 2).Integer("Count", 3).Bytes(),
         "record 2 names an unknown property Size"},
        {"a value cut short", good + std::string("Count \x01\x02", 8),
         "record 2 (Count) ends inside its value"},
        {"a string longer than the block",
         good + std::string("Text \x09\x00\x00\x00"
                            "abc",
                            12),
         "record 2 (Text) ends inside its value"},
        {"a name with no blank", good + "Flag", "record 2 has no name"},
    };
    for (const auto& c : cases) {
        Settable target;
        try {
            _SetProperties(target, c.block);
            ADD_FAILURE() << c.what << " was accepted";
        } catch (const UnsupportedFormatException& e) {
            EXPECT_NE(e.Message().find(c.named), std::string::npos) << c.what << ": " << e.Message();
        }
        // In the first case a valid Count of 3 follows the unknown name; a count still at 1 shows
        // that it was not reached.
        EXPECT_EQ(target.applied, std::vector<std::string>{"Count"}) << c.what;
        EXPECT_EQ(target.count, 1) << c.what;
    }
}

}  // namespace
}  // namespace platform
