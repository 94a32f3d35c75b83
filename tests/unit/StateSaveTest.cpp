#include "StateBlob.h"
#include "StateDocument.h"

#include <gtest/gtest.h>

using namespace stateBlob;

namespace
{
const std::string defaultChildren = param ("fuzz", "0.6499999761581421") + param ("level", "0.800000011920929")
                                  + param ("on", "1.0") + param ("silt", "0.5") + param ("starve", "0.2000000029802322");

// A foreign document of exactly the given size whose root carries a value
// of double quotes, each of which the writer turns into six bytes.
std::string quotedDocument (size_t size)
{
    const auto frame = declaration + "<rig v=''>" + param ("fuzz", "0.1") + "</rig>";
    return declaration + "<rig v='" + std::string (size - frame.size(), '"') + "'>" + param ("fuzz", "0.1") + "</rig>";
}
} // namespace

// The writer escapes what the reader took raw, so a document taken near the
// size bound can come out above it. Such a save holds the parameters alone,
// under the tree's root name, and a restore takes it back with every value.
TEST (StateSave, ADocumentThatWouldGrowPastTheBoundIsSavedAsTheParametersAlone)
{
    Pedal pedal;
    restore (pedal, wrap (quotedDocument (stateDocument::maxTextBytes)));
    ASSERT_EQ (pedal.apvts.getRawParameterValue ("fuzz")->load(), 0.1f);
    pedal.apvts.getParameter ("level")->setValueNotifyingHost (0.25f);

    const auto saved = save (pedal);
    EXPECT_EQ (saved.substr (8, saved.size() - 9),
               declaration + "<rig>" + param ("fuzz", "0.1000000014901161") + param ("level", "0.25") + param ("on", "1.0")
                   + param ("silt", "0.5") + param ("starve", "0.2000000029802322") + "</rig>");

    Pedal reopened;
    restore (reopened, saved);
    EXPECT_EQ (valuesOf (reopened), valuesOf (pedal));
    EXPECT_EQ (save (reopened), saved);
}

// The same document small enough to grow and still fit is saved whole.
TEST (StateSave, ADocumentThatStillFitsAfterEscapingIsSavedWhole)
{
    Pedal pedal;
    const auto document = quotedDocument (stateDocument::maxTextBytes / 8);
    restore (pedal, wrap (document));

    const auto saved = save (pedal);
    EXPECT_GT (saved.size(), document.size() * 4);
    EXPECT_LE (saved.size() - 9, stateDocument::maxTextBytes);
    const auto start = declaration + "<rig v=\"&quot;&quot;";
    EXPECT_EQ (saved.substr (8, start.size()), start);

    Pedal reopened;
    restore (reopened, saved);
    EXPECT_EQ (save (reopened), saved);
}

// A root name so long that even the parameters alone, written under it
// twice, exceed the bound: the save falls back to the tree's built name.
TEST (StateSave, ARootNameTooLongForAnySaveGivesWayToTheBuiltName)
{
    const auto longName = std::string (stateDocument::maxTextBytes * 3 / 4, 'A');

    Pedal pedal;
    restore (pedal, wrap (declaration + "<" + longName + "/>"));
    ASSERT_EQ (pedal.apvts.state.getType().toString().length(), (int) longName.size());

    pedal.apvts.getParameter ("silt")->setValueNotifyingHost (0.0f);
    const auto saved = save (pedal);
    EXPECT_EQ (saved.substr (8, saved.size() - 9),
               declaration + "<state>" + param ("fuzz", "0.6499999761581421") + param ("level", "0.800000011920929")
                   + param ("on", "1.0") + param ("silt", "0.0") + param ("starve", "0.2000000029802322") + "</state>");

    Pedal reopened;
    restore (reopened, saved);
    EXPECT_EQ (valuesOf (reopened), valuesOf (pedal));
}

// The tree links each parameter to the last direct child of the root that
// names it, whatever the child's element name. Only that child is given the
// parameter's value when it has none; an earlier duplicate and a grandchild
// stay exactly as they were read.
TEST (StateSave, OnlyTheChildLinkedToAParameterIsGivenItsValue)
{
    const struct
    {
        const char* name;
        std::string children, saved;
    } cases[] {
        { "two value-less children", "<PARAM id=\"fuzz\"/><PARAM id=\"fuzz\"/>",
          "<PARAM id=\"fuzz\"/>" + defaultChildren },
        { "a valued child before a value-less one", "<PARAM id=\"fuzz\" value=\"0.3\"/><KNOB id=\"fuzz\"/>",
          "<PARAM id=\"fuzz\" value=\"0.3\"/><KNOB id=\"fuzz\" value=\"0.6499999761581421\"/>"
              + defaultChildren.substr (param ("fuzz", "0.6499999761581421").size()) },
        { "a value-less child before a valued one", "<KNOB id=\"fuzz\"/><PARAM id=\"fuzz\" value=\"0.3\"/>",
          "<KNOB id=\"fuzz\"/>" + param ("fuzz", "0.3")
              + defaultChildren.substr (param ("fuzz", "0.6499999761581421").size()) },
        { "a value-less grandchild", "<G><PARAM id=\"fuzz\"/></G>",
          "<G><PARAM id=\"fuzz\"/></G>" + defaultChildren },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Pedal pedal;
        restore (pedal, wrap (declaration + "<state>" + c.children + "</state>"));

        const auto saved = save (pedal);
        EXPECT_EQ (saved.substr (8, saved.size() - 9), declaration + "<state>" + c.saved + "</state>");

        Pedal reopened;
        restore (reopened, saved);
        EXPECT_EQ (save (reopened), saved);
        EXPECT_EQ (valuesOf (reopened), valuesOf (pedal));
    }
}
