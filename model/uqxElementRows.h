#pragma once

// The paragraph and item rows without accessors (ELEMENT ROW), as objects of the namespace
// QxElementRows: generators, the garbage collector, the archives and the editors read and write
// them with QxSettings::Get and Set (model/uqxSettingAccess.h). A list of model/rows/ joins by
// one include below.

#include "model/uqxSettingKinds.h"

#include "model/uqxRowsEnd.h"

#define QX_ELEMENT_SETTING(Getter, Setter, Kind, Path, Default, Notes)
#define QX_ELEMENT_GETTER(Getter, Setter, Kind, Path, Default, Notes)
#define QX_ELEMENT_SETTER(Getter, Setter, Kind, Path, Default, Notes)
#define QX_ELEMENT_ROW(Name, Kind, Path, Default, Notes)                                           \
    extern const QxSettings::TRow<QxSettings::TKind::Kind> kRow##Name;

namespace QxElementRows {
#include "model/rows/uqxParaFrameDesign.def"
#include "model/rows/uqxParaPlayers.def"
#include "model/rows/uqxParaMap.def"
#include "model/rows/uqxParaChart.def"
#include "model/rows/uqxParaCountdown.def"
#include "model/rows/uqxParaTable.def"
#include "model/rows/uqxParaPoll.def"
#include "model/rows/uqxParaLinks.def"
#include "model/rows/uqxParaTweets.def"
#include "model/rows/uqxParaForm.def"
#include "model/rows/uqxParaFigures.def"
#include "model/rows/uqxParaTimeline.def"
#include "model/rows/uqxParaRatings.def"
#include "model/rows/uqxParaVCard.def"
#include "model/rows/uqxParaPlanPrice.def"
#include "model/rows/uqxParagraphSettings.def"
#include "model/rows/uqxParaPictureSettings.def"
#include "model/rows/uqxItemMeta.def"
#include "model/rows/uqxShopTax.def"
#include "model/rows/uqxShopShipping.def"
#include "model/rows/uqxShopZone.def"
#include "model/rows/uqxShopRates.def"
#include "model/rows/uqxShopCoupon.def"
#include "model/rows/uqxTopicEntries.def"
#include "model/rows/uqxFooterSections.def"
#include "model/rows/uqxPayment.def"
#include "model/rows/uqxPaymentScript.def"
#include "model/rows/uqxDownloadFile.def"
#include "model/rows/uqxSiteField.def"
#include "model/rows/uqxItemShop.def"
#include "model/rows/uqxItemMedia.def"
#include "model/rows/uqxEmailAccount.def"
#include "model/rows/uqxSiteContact.def"
#include "model/rows/uqxThemeWidget.def"
#include "model/rows/uqxSiteLanguage.def"
} // namespace QxElementRows

#include "model/uqxRowsEnd.h"
