// The values of the players of a paragraph's object, which the player generators and the
// garbage collector read.
#include "model/uqxSite.h"

#include "settings/uqxSettings.h"

#include "settings/uqxRowsDefine.h"
#include "model/rows/uqxParaPlayers.def"
#include "model/uqxRowsEnd.h"

#include "settings/uqxRowsInfo.h"
static const QxSettings::TRowInfo kParaPlayersRows[] = {
#include "model/rows/uqxParaPlayers.def"
};
#include "model/uqxRowsEnd.h"

const QxSettings::TTable QxSettings::ParaPlayers{u"ParaPlayers", QxSettings::TBase::Element,
                                                 kParaPlayersRows};
