#pragma once

#include "UridMap.h"

#include <lv2/atom/atom.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

// A value of atom type `type` (body of `size` bytes) as text: numbers in their
// shortest exact form, booleans as true/false, strings and paths as they are
// (up to the first zero byte), URIDs as their URI. nullopt for other types.
std::optional<std::string> atomBodyText (UridMap& urids, LV2_URID type, const void* body, std::uint32_t size);
std::optional<std::string> atomText (UridMap& urids, const LV2_Atom* atom);

// Calls `found` with the property and value of every patch:Set in a plug-in's
// output sequence. Ignores anything that is not a complete sequence.
void forEachPatchSet (UridMap& urids, const LV2_Atom_Sequence* sequence,
                      const std::function<void (LV2_URID property, const LV2_Atom& value)>& found);
