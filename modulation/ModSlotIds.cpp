/*
 * Makes the property names of modulation assignments and keeps them in two maps, so repeated reads
 * build no new strings for the identifiers. getModSlotIds looks among the targets first and falls
 * back to a second map that grows on demand. Neither map ever drops an entry, which keeps the
 * returned references valid.
 */
#include "modulation/ModSlotIds.h"

#include "params/LfoParameterIds.h"

#include <map>
#include <mutex>

namespace
{
    using SlotIdsPerLfo = std::array<ModSlotIds, numLfos>;
    using SlotIdsMap = std::map<juce::String, SlotIdsPerLfo>;

    SlotIdsPerLfo makeSlotIds (const juce::String& parameterId)
    {
        SlotIdsPerLfo ids;

        for (int n = 1; n <= numLfos; ++n)
        {
            // For "size" and LFO 2 the prefix is "size_lfo2_", and the names go to index 1.
            const auto prefix = parameterId + "_lfo" + juce::String (n) + "_";
            ids[(size_t) n - 1] = { prefix + "enabled", prefix + "depth", prefix + "dir" };
        }

        return ids;
    }

    const SlotIdsMap& targetSlotIds()
    {
        // The language runs this initialiser once even if threads race; the map is const
        // afterwards, so lookups need no lock.
        static const SlotIdsMap map = []
        {
            SlotIdsMap ids;

            for (const auto& target : modTargets())
                ids.emplace (target.parameterId, makeSlotIds (target.parameterId));

            return ids;
        }();

        return map;
    }

    // Names asked for a parameter that is not a target: rare, and never on the audio thread.
    const SlotIdsPerLfo& otherSlotIds (const juce::String& parameterId)
    {
        static std::mutex mutex;
        static SlotIdsMap map;

        const std::lock_guard<std::mutex> lock (mutex);
        auto found = map.find (parameterId);

        if (found == map.end())
            found = map.emplace (parameterId, makeSlotIds (parameterId)).first;

        return found->second; // map nodes never move, so the reference outlives the lock
    }
}

const ModSlotIds& getModSlotIds (const ModTarget& target, int lfoNumber)
{
    // An LFO number of 0 reads column 0 and 9 reads column 3.
    const auto column = (size_t) juce::jlimit (1, numLfos, lfoNumber) - 1;
    const auto& targets = targetSlotIds();

    if (const auto found = targets.find (target.parameterId); found != targets.end())
        return found->second[column];

    return otherSlotIds (target.parameterId)[column];
}
