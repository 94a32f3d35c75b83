#include "HostFixture.h"

#include <cstring>

using namespace hostTest;

namespace
{
struct ExpectedClass
{
    const char* category;
    uint32 word1, word2;
};

// Audio component first, then the edit controller; both carry the
// manufacturer and plug-in codes as their last two words.
constexpr ExpectedClass expectedClasses[] {
    { "Audio Module Class",         0xABCDEF01, 0x9182FAEB },
    { "Component Controller Class", 0xABCDEF01, 0x1234ABCD },
};

void expectWords (const TUID id, uint32 word1, uint32 word2)
{
    const auto uid = FUID::fromTUID (id);
    EXPECT_EQ (uid.getLong1(), word1);
    EXPECT_EQ (uid.getLong2(), word2);
    EXPECT_EQ (uid.getLong3(), manufacturerCode);
    EXPECT_EQ (uid.getLong4(), pluginCode);
}

std::string fromUtf16 (const char16* text)
{
    std::string result;
    for (; *text != 0; ++text)
        result += *text < 0x80 ? (char) *text : '?';
    return result;
}

Ptr<IPluginFactory> freshFactory() { return module().factory(); }
} // namespace

TEST (Factory, ReportsVendorAndUnicodeFlag)
{
    auto factory = freshFactory();
    ASSERT_TRUE (factory);

    PFactoryInfo info {};
    ASSERT_EQ (factory->getFactoryInfo (&info), kResultOk);
    EXPECT_STREQ (info.vendor, "Quendraval");
    EXPECT_STREQ (info.url, "");
    EXPECT_STREQ (info.email, "");
    EXPECT_EQ (info.flags, 16);
    EXPECT_EQ (info.flags, PFactoryInfo::kUnicode);
}

// JUCE 7.0.5 keeps one factory for the module and counts each call of
// GetPluginFactory as one more reference to it: every caller owns exactly one
// reference, and the information is the same whichever reference asks.
TEST (Factory, EachCallHandsTheCallerOneReference)
{
    auto first = freshFactory();
    ASSERT_TRUE (first);
    EXPECT_EQ (first->addRef(), 2u);
    EXPECT_EQ (first->release(), 1u);

    auto second = freshFactory();
    ASSERT_TRUE (second);
    EXPECT_EQ (second.get(), first.get());
    EXPECT_EQ (second->addRef(), 3u);
    EXPECT_EQ (second->release(), 2u);

    PFactoryInfo a {}, b {};
    first->getFactoryInfo (&a);
    second->getFactoryInfo (&b);
    EXPECT_EQ (std::memcmp (&a, &b, sizeof (a)), 0);

    for (int32 i = 0; i < 2; ++i)
    {
        PClassInfo x {}, y {};
        first->getClassInfo (i, &x);
        second->getClassInfo (i, &y);
        EXPECT_EQ (std::memcmp (&x, &y, sizeof (x)), 0) << i;
    }

    // Releasing one caller's reference leaves the other's factory working.
    first.reset();
    EXPECT_EQ (second->countClasses(), 2);
}

TEST (Factory, ListsTheComponentThenTheController)
{
    auto factory = freshFactory();
    auto factory2 = factory.as<IPluginFactory2>();
    auto factory3 = factory.as<IPluginFactory3>();
    ASSERT_TRUE (factory2);
    ASSERT_TRUE (factory3);
    ASSERT_EQ (factory->countClasses(), 2);

    for (int32 i = 0; i < 2; ++i)
    {
        const auto& expected = expectedClasses[i];
        SCOPED_TRACE (expected.category);

        PClassInfo info {};
        ASSERT_EQ (factory->getClassInfo (i, &info), kResultOk);
        EXPECT_STREQ (info.category, expected.category);
        EXPECT_STREQ (info.name, "Velmora");
        EXPECT_EQ (info.cardinality, PClassInfo::kManyInstances);
        EXPECT_EQ (info.cardinality, 0x7FFFFFFF);
        expectWords (info.cid, expected.word1, expected.word2);

        PClassInfo2 info2 {};
        ASSERT_EQ (factory2->getClassInfo2 (i, &info2), kResultOk);
        EXPECT_EQ (std::memcmp (info2.cid, info.cid, sizeof (TUID)), 0);
        EXPECT_STREQ (info2.category, expected.category);
        EXPECT_STREQ (info2.name, "Velmora");
        EXPECT_EQ (info2.cardinality, PClassInfo::kManyInstances);
        EXPECT_EQ (info2.classFlags, 0u);
        EXPECT_STREQ (info2.subCategories, "Fx|Distortion");
        EXPECT_STREQ (info2.vendor, "Quendraval");
        EXPECT_STREQ (info2.version, "0.1.0");
        EXPECT_STREQ (info2.sdkVersion, "VST 3.7.2"); // the SDK that JUCE 7.0.5 bundles

        PClassInfoW infoW {};
        ASSERT_EQ (factory3->getClassInfoUnicode (i, &infoW), kResultOk);
        EXPECT_EQ (std::memcmp (infoW.cid, info.cid, sizeof (TUID)), 0);
        EXPECT_STREQ (infoW.category, expected.category);
        EXPECT_EQ (fromUtf16 (infoW.name), "Velmora");
        EXPECT_EQ (infoW.cardinality, PClassInfo::kManyInstances);
        EXPECT_EQ (infoW.classFlags, 0u);
        EXPECT_STREQ (infoW.subCategories, "Fx|Distortion");
        EXPECT_EQ (fromUtf16 (infoW.vendor), "Quendraval");
        EXPECT_EQ (fromUtf16 (infoW.version), "0.1.0");
        EXPECT_EQ (fromUtf16 (infoW.sdkVersion), "VST 3.7.2");
    }
}

#if ! COM_COMPATIBLE
TEST (Factory, ClassIdentifiersUseTheNonComByteOrder)
{
    auto factory = freshFactory();
    PClassInfo info {};
    ASSERT_EQ (factory->getClassInfo (0, &info), kResultOk);

    const uint8 expected[16] { 0xAB, 0xCD, 0xEF, 0x01, 0x91, 0x82, 0xFA, 0xEB,
                               0x51, 0x77, 0x6C, 0x76, 0x56, 0x6D, 0x6C, 0x6F };
    EXPECT_EQ (std::memcmp (info.cid, expected, 16), 0) << host::tuidToHex (info.cid);
}
#endif

TEST (Factory, CreatesOnlyItsOwnClasses)
{
    auto factory = freshFactory();
    void* object = &object;

    const TUID unknown = INLINE_UID (0xABCDEF01, 0x9182FAEB, manufacturerCode, 0x566D6C70);
    EXPECT_NE (factory->createInstance (unknown, Vst::IComponent::iid, &object), kResultOk);
    EXPECT_EQ (object, nullptr);

    // The controller class is no component.
    PClassInfo controllerInfo {};
    factory->getClassInfo (1, &controllerInfo);
    object = &object;
    EXPECT_NE (factory->createInstance (controllerInfo.cid, Vst::IComponent::iid, &object), kResultOk);
    EXPECT_EQ (object, nullptr);

    object = &object;
    EXPECT_EQ (factory->createInstance (nullptr, Vst::IComponent::iid, &object), kInvalidArgument);
    EXPECT_EQ (object, nullptr);
    // A null interface id or result pointer is not asked here: JUCE 7.0.5
    // dereferences both before checking them.
}

class Identity : public PluginTest
{
};

TEST_F (Identity, ComponentNamesTheControllerAndLinksToTheProcessor)
{
    TUID controllerId {};
    ASSERT_EQ (component().getControllerClassId (controllerId), kResultOk);
    expectWords (controllerId, 0xABCDEF01, 0x1234ABCD);

    // The connected controller reaches the shared processor through this id.
    const TUID processorLink = INLINE_UID (0x0101ABAB, 0xABCDEF01, manufacturerCode, pluginCode);
    void* link = nullptr;
    ASSERT_EQ (component().queryInterface (processorLink, &link), kResultOk);
    ASSERT_NE (link, nullptr);
    static_cast<FUnknown*> (link)->release();

    void* none = &none;
    const TUID otherLink = INLINE_UID (0x0101ABAB, 0xABCDEF01, manufacturerCode, 0x566D6C70);
    EXPECT_NE (component().queryInterface (otherLink, &none), kResultOk);
    EXPECT_EQ (none, nullptr);
}
