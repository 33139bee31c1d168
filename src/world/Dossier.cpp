/*
 * Books a destroyed unit as a kill for one player and a loss for the other, under a category
 * looked up from its class.
 */
#include "world/Dossier.h"

#include "base/Debug.h"
#include "world/Unit.h"

Dossier gDossiers[4];

namespace {
// Kill and loss categories by the class of the destroyed unit's base equipment; -1 none.
constexpr i8 kDossierCategory[22] = {-1, 3, 5, 4, 1, 0, -1, -1, 2, 0, 6, 7,
                                     -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
}  // namespace

void UpdateDossier(Unit* attacker, Unit* destroyed) {
    DebugLog("update dossier begin \n");
    if (!attacker || !destroyed) {
        DebugLog("dossier error 1 \n");
        return;
    }
    if (attacker->player >= 4 || destroyed->player >= 4) {
        DebugLog("dossier error 2 \n");
        return;
    }
    const u8 cls = GetUnitClass(destroyed);
    // Class 2 gives category 5; class 6 gives -1 and is not counted anywhere.
    const i8 category = cls < 22 ? kDossierCategory[cls] : -1;
    if (category < 0) {
        DebugLog("dossier error 3 \n");
        return;
    }
    ++gDossiers[attacker->player].kills[category];
    ++gDossiers[destroyed->player].losses[category];
    // The unit's own counter stops at 255 instead of wrapping to 0.
    if (attacker->kills[category] != 255) ++attacker->kills[category];
    DebugLog("update dossier end \n");
}
