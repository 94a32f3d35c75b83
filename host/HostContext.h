#pragma once

#include "Vst3.h"

#include <mutex>
#include <vector>

namespace host
{
// What a plug-in sees of the host: its name, the messages it may send
// between its halves, and the handler that receives the edits a plug-in
// makes from its own window. Edits are recorded in order
// so that callers can check what a DAW would have received.
class HostContext final : public Vst::IHostApplication,
                          public Vst::IComponentHandler,
                          private HostOwned<HostContext>
{
public:
    enum class EditKind { begin, perform, end, restart };

    struct Edit
    {
        EditKind kind;
        Vst::ParamID id;      // the flags for restart
        Vst::ParamValue value;
    };

    tresult PLUGIN_API queryInterface (const TUID iid, void** obj) override;
    VELMORA_HOST_REFCOUNT

    tresult PLUGIN_API getName (Vst::String128 name) override;
    tresult PLUGIN_API createInstance (TUID cid, TUID iid, void** obj) override;

    tresult PLUGIN_API beginEdit (Vst::ParamID id) override;
    tresult PLUGIN_API performEdit (Vst::ParamID id, Vst::ParamValue valueNormalized) override;
    tresult PLUGIN_API endEdit (Vst::ParamID id) override;
    tresult PLUGIN_API restartComponent (int32 flags) override;

    std::vector<Edit> takeEdits();

private:
    friend struct HostOwned<HostContext>;
    void record (Edit);

    std::mutex lock; // the plug-in may edit from its own message thread
    std::vector<Edit> edits;
};
} // namespace host
