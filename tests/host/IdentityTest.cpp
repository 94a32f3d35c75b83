#include "HiddenObject.h"
#include "HostFixture.h"

#include <pluginterfaces/base/iupdatehandler.h>

#include <cstring>
#include <vector>

namespace Steinberg
{
DEF_CLASS_IID (IDependent)
}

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

namespace
{
// FObject's iid is made when the module loads, from where it is placed in
// memory, so it differs from one module and one run to the next. It is read
// from the loaded module itself.
FUID moduleFObjectIid()
{
    const auto object = findHiddenObject (module(), "_ZN9Steinberg7FObject3iidE");
    EXPECT_NE (object.address, nullptr) << object.error;
    EXPECT_EQ (object.size, sizeof (FUID));

    if (object.address == nullptr || object.size != sizeof (FUID))
        return {};

    return *static_cast<const FUID*> (object.address);
}

struct NamedIid
{
    const char* name;
    FUID iid;
};

// What the framework's objects answer but a host must not reach: the
// framework's object model, its own classes as interfaces, the private link
// between its halves; and an iid nobody knows.
std::vector<NamedIid> iidsNoGuardServes()
{
    auto factory = module().factory();
    PClassInfo component {}, controller {};
    factory->getClassInfo (0, &component);
    factory->getClassInfo (1, &controller);

    return {
        { "IDependent", IDependent::iid },
        { "FObject", moduleFObjectIid() },
        { "the component's class id", FUID::fromTUID (component.cid) },
        { "the controller's class id", FUID::fromTUID (controller.cid) },
        { "the private processor link", FUID (0x0101ABAB, 0xABCDEF01, manufacturerCode, pluginCode) },
        { "an unknown iid", FUID (0x0101ABAB, 0xABCDEF01, manufacturerCode, 0x566D6C70) },
    };
}
} // namespace

TEST (Factory, CreatesNothingForAnInterfaceItDoesNotServe)
{
    auto factory = freshFactory();

    for (int32 index : { 0, 1 })
    {
        PClassInfo info {};
        ASSERT_EQ (factory->getClassInfo (index, &info), kResultOk);

        for (const auto& refused : iidsNoGuardServes())
        {
            SCOPED_TRACE (std::string (info.category) + ", " + refused.name);
            void* object = &object;
            EXPECT_EQ (factory->createInstance (info.cid, refused.iid, &object), kNoInterface);
            EXPECT_EQ (object, nullptr);
        }
    }

    // What the guards serve is still created, as the guard.
    PClassInfo component {};
    factory->getClassInfo (0, &component);
    void* processor = nullptr;
    ASSERT_EQ (factory->createInstance (component.cid, Vst::IAudioProcessor::iid, &processor), kResultOk);
    Ptr<Vst::IAudioProcessor> created (static_cast<Vst::IAudioProcessor*> (processor));
    EXPECT_TRUE (query<Vst::IComponent> (*created));
    EXPECT_FALSE (query<IDependent> (*created));
}

class Identity : public PluginTest
{
};

TEST_F (Identity, ComponentNamesTheController)
{
    TUID controllerId {};
    ASSERT_EQ (component().getControllerClassId (controllerId), kResultOk);
    expectWords (controllerId, 0xABCDEF01, 0x1234ABCD);
}

// Every interface a guard does not check is refused, so none leads to the
// framework's objects behind it. The halves still find each other: the
// guards link the framework's objects themselves.
TEST_F (Identity, HalvesAnswerNoInterfaceTheyDoNotServe)
{
    for (const auto& refused : iidsNoGuardServes())
    {
        for (auto* half : { static_cast<FUnknown*> (&component()), static_cast<FUnknown*> (&controller()) })
        {
            const auto* which = half == &component() ? " of the component" : " of the controller";
            SCOPED_TRACE (std::string (refused.name) + which);
            void* object = &object;
            EXPECT_EQ (half->queryInterface (refused.iid, &object), kNoInterface);
            EXPECT_EQ (object, nullptr);
        }
    }

    EXPECT_EQ (plugin->parameterCount(), 6) << "the controller reached the processor";
}

// The FObject iid read from the module is the one its framework objects
// answer: the window's view, which is no guard's, answers it.
TEST_F (Identity, TheFObjectIidReadIsTheFrameworks)
{
    const auto fobject = moduleFObjectIid();
    ASSERT_TRUE (fobject.isValid());

    Ptr<IPlugView> view (controller().createView (Vst::ViewType::kEditor));
    ASSERT_TRUE (view);
    void* object = nullptr;
    ASSERT_EQ (view->queryInterface (fobject, &object), kResultOk);
    static_cast<FUnknown*> (object)->release();
}
