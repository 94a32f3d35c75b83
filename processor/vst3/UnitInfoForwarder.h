/*
 * Answers the host's unit and program-list calls by passing each one to the framework's object in
 * unitInfo, with its arguments and result unchanged. Four calls take a text buffer, an attribute
 * string or a data stream, and these answer kInvalidArgument for a null pointer without reaching
 * the framework. Every other call, indices and IDs included, is left for the framework to judge.
 * The deriving owner must set unitInfo before the first call, since each method calls through it.
 */
#pragma once

#include "GuardObject.h"

namespace vst3guard
{
// The unit and program-list questions, handed to the framework's object.
// Text buffers that the framework would write without a test are checked.
class UnitInfoForwarder : public Vst::IUnitInfo
{
public:
    int32 PLUGIN_API getUnitCount() override { return unitInfo->getUnitCount(); }
    tresult PLUGIN_API getUnitInfo (int32 index, Vst::UnitInfo& info) override { return unitInfo->getUnitInfo (index, info); }
    int32 PLUGIN_API getProgramListCount() override { return unitInfo->getProgramListCount(); }

    tresult PLUGIN_API getProgramListInfo (int32 index, Vst::ProgramListInfo& info) override
    {
        return unitInfo->getProgramListInfo (index, info);
    }

    tresult PLUGIN_API getProgramName (Vst::ProgramListID list, int32 program, Vst::String128 name) override
    {
        return name != nullptr ? unitInfo->getProgramName (list, program, name) : kInvalidArgument;
    }

    tresult PLUGIN_API getProgramInfo (Vst::ProgramListID list, int32 program, Vst::CString attribute,
                                       Vst::String128 value) override
    {
        // Both the attribute to look up and the buffer to write into must be present before the
        // framework is asked.
        return attribute != nullptr && value != nullptr ? unitInfo->getProgramInfo (list, program, attribute, value)
                                                        : kInvalidArgument;
    }

    tresult PLUGIN_API hasProgramPitchNames (Vst::ProgramListID list, int32 program) override
    {
        return unitInfo->hasProgramPitchNames (list, program);
    }

    tresult PLUGIN_API getProgramPitchName (Vst::ProgramListID list, int32 program, int16 pitch,
                                            Vst::String128 name) override
    {
        return name != nullptr ? unitInfo->getProgramPitchName (list, program, pitch, name) : kInvalidArgument;
    }

    Vst::UnitID PLUGIN_API getSelectedUnit() override { return unitInfo->getSelectedUnit(); }
    tresult PLUGIN_API selectUnit (Vst::UnitID unit) override { return unitInfo->selectUnit (unit); }

    tresult PLUGIN_API getUnitByBus (Vst::MediaType type, Vst::BusDirection direction, int32 bus, int32 channel,
                                     Vst::UnitID& unit) override
    {
        return unitInfo->getUnitByBus (type, direction, bus, channel, unit);
    }

    tresult PLUGIN_API setUnitProgramData (int32 listOrUnit, int32 program, IBStream* data) override
    {
        // A null stream is refused here, so the framework is never handed program data that is not
        // there.
        return data != nullptr ? unitInfo->setUnitProgramData (listOrUnit, program, data) : kInvalidArgument;
    }

protected:
    // Protected so that the deriving owner can assign it once it holds the framework's object.
    FUnknownPtr<Vst::IUnitInfo> unitInfo; // the framework's, set by the owner
};
} // namespace vst3guard
