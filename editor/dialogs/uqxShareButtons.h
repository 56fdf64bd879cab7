#pragma once

#include "model/uqxSettingKinds.h"

#include <QString>

#include <array>

class TQxSite;

// The networks whose share buttons a site's pages carry: one site-wide switch each, in the order
// the share buttons dialog lists them.
struct TQxShareNetwork
{
    const QxSettings::TRow<QxSettings::TKind::Bool> *Row;
    // The caption of the network's box (untranslated).
    const char *Caption;
    // The file base of the button's pictures: base + "-" + language + ".png".
    const char *Picture;
    // The program icon shown when not even the English picture is there.
    const char *Icon;
};
inline constexpr int kShareNetworkCount = 6;
const std::array<TQxShareNetwork, kShareNetworkCount> &ShareNetworks();

using TQxShareNetworkSwitches = std::array<bool, kShareNetworkCount>;
// The site's switches with their defaults (Facebook Like and Twitter on); the element that holds
// them is made when the site has none.
TQxShareNetworkSwitches ReadShareNetworks(TQxSite &site);
// Stores the switches and marks the site modified.
void WriteShareNetworks(TQxSite &site, const TQxShareNetworkSwitches &switches);

// The folder of the buttons' pictures: "scripts/_design/img/" of the program's templates.
QString ShareButtonPictureFolder();
// The English picture of a button (base + "-en.png", else the wordless base + ".png"), the one
// the dialog shows unless the interface speaks another language; its path whether it exists or
// not.
QString ShareButtonDefaultPicture(const char *picture);
// The picture of a button in an interface language other than English: base + "-" + language +
// ".png" of the folder. Empty for English, for a code that is not letters only (it names a file)
// and when the folder has no such picture: the English one stays.
QString ShareButtonLocalizedPicture(const char *picture, const QString &language);

// The Open Graph warning shows while a Facebook button is on and the topic gives Facebook no Open
// Graph data to show.
inline bool NeedsOpenGraphWarning(bool facebookLike, bool facebookShare, bool usesOpenGraph)
{
    return (facebookLike || facebookShare) && !usesOpenGraph;
}
