#include "GuardedComponent.h"
#include "GuardedController.h"

#include <cstring>

// The framework's factory entry, compiled under this name so that the
// module's own GetPluginFactory can stand in front of it.
extern "C" Steinberg::IPluginFactory* PLUGIN_API frameworkGetPluginFactory();

namespace vst3guard
{
namespace
{
// The module's factory: the framework's, with its arguments checked and the
// component and controller it creates handed out behind their guards.
class GuardedFactory final : public GuardObject<IPluginFactory3>
{
public:
    explicit GuardedFactory (IPluginFactory* framework)
        : factory (framework), factory2 (framework), factory3 (framework)
    {
        for (int32 i = 0; i < factory->countClasses(); ++i)
        {
            PClassInfo info {};

            if (factory->getClassInfo (i, &info) != kResultOk)
                continue;

            if (std::strcmp (info.category, kVstAudioEffectClass) == 0)
                std::memcpy (componentClass, info.cid, sizeof (TUID));
            else if (std::strcmp (info.category, kVstComponentControllerClass) == 0)
                std::memcpy (controllerClass, info.cid, sizeof (TUID));
        }
    }

    ~GuardedFactory() override;

    tresult PLUGIN_API queryInterface (const TUID iid, void** obj) override
    {
        if (iid == nullptr || obj == nullptr)
            return kInvalidArgument;

        if (sameId (iid, FUnknown::iid) || sameId (iid, IPluginFactory::iid))
            return give (static_cast<IPluginFactory*> (this), obj);

        if (sameId (iid, IPluginFactory2::iid) && factory2)
            return give (static_cast<IPluginFactory2*> (this), obj);

        if (sameId (iid, IPluginFactory3::iid) && factory3)
            return give (static_cast<IPluginFactory3*> (this), obj);

        *obj = nullptr;
        return kNoInterface;
    }

    tresult PLUGIN_API getFactoryInfo (PFactoryInfo* info) override { return factory->getFactoryInfo (info); }
    int32 PLUGIN_API countClasses() override                        { return factory->countClasses(); }

    tresult PLUGIN_API getClassInfo (int32 index, PClassInfo* info) override
    {
        return listsClass (index, info) ? factory->getClassInfo (index, info) : kInvalidArgument;
    }

    tresult PLUGIN_API getClassInfo2 (int32 index, PClassInfo2* info) override
    {
        return listsClass (index, info) ? factory2->getClassInfo2 (index, info) : kInvalidArgument;
    }

    tresult PLUGIN_API getClassInfoUnicode (int32 index, PClassInfoW* info) override
    {
        return listsClass (index, info) ? factory3->getClassInfoUnicode (index, info) : kInvalidArgument;
    }

    tresult PLUGIN_API createInstance (FIDString cid, FIDString iid, void** obj) override
    {
        if (obj == nullptr)
            return kInvalidArgument;

        *obj = nullptr;

        // An all-zero interface id is no id at all.
        static constexpr TUID noId {};

        if (cid == nullptr || iid == nullptr || std::memcmp (iid, noId, sizeof (TUID)) == 0)
            return kInvalidArgument;

        const auto isComponent = std::memcmp (cid, componentClass, sizeof (TUID)) == 0;
        const auto isController = std::memcmp (cid, controllerClass, sizeof (TUID)) == 0;

        if (! isComponent && ! isController)
            return kNoInterface;

        // The framework is asked for the class's main interface only, so the
        // guard always wraps a whole component or controller; the host's iid
        // is then answered by the guard, which hands out nothing it does not check.
        const auto& mainIid = isComponent ? Vst::IComponent::iid : Vst::IEditController::iid;
        void* created = nullptr;
        const auto result = factory->createInstance (cid, mainIid, &created);

        if (result != kResultOk || created == nullptr)
            return result != kResultOk ? result : kNoInterface;

        // Both main interfaces start with FUnknown's, so the object is its own FUnknown.
        auto* framework = static_cast<FUnknown*> (created);
        FUnknown* guard = nullptr;

        if (isComponent)
            guard = static_cast<Vst::IComponent*> (new GuardedComponent (framework));
        else
            guard = static_cast<Vst::IEditController*> (new GuardedController (framework, controllerClass));

        framework->release(); // the guard holds its own reference

        const auto answer = guard->queryInterface (iid, obj);
        guard->release();
        return answer;
    }

    tresult PLUGIN_API setHostContext (FUnknown* context) override { return factory3->setHostContext (context); }

private:
    template <typename Info>
    bool listsClass (int32 index, Info* info)
    {
        if (info == nullptr)
            return false;

        if (index < 0 || index >= factory->countClasses())
        {
            *info = {};
            return false;
        }

        return true;
    }

    IPtr<IPluginFactory> factory;
    FUnknownPtr<IPluginFactory2> factory2;
    FUnknownPtr<IPluginFactory3> factory3;
    TUID componentClass {}, controllerClass {};
};

// Like the framework's: the first call makes the factory, later calls add a
// reference to it, and once the last reference goes the next call makes a new one.
GuardedFactory* currentFactory = nullptr;

GuardedFactory::~GuardedFactory()
{
    if (currentFactory == this)
        currentFactory = nullptr;
}
} // namespace
} // namespace vst3guard

extern "C" SMTG_EXPORT_SYMBOL Steinberg::IPluginFactory* PLUGIN_API GetPluginFactory()
{
    using namespace vst3guard;

    if (currentFactory != nullptr)
    {
        currentFactory->addRef();
        return currentFactory;
    }

    auto* framework = frameworkGetPluginFactory();

    if (framework == nullptr)
        return nullptr;

    currentFactory = new GuardedFactory (framework);
    framework->release(); // the guard holds its own reference
    return currentFactory;
}
