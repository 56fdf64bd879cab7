#pragma once

#include <QString>
#include <QStringList>

// The value rules of the share box's panel, apart from its controls.
namespace QxSharePanel {

// The networks whose button pictures the set list draws, in drawing order.
const QStringList &DrawnNetworks();
// The theme file of a network's button picture: "qx-share-" + network + ".png".
QString ButtonPictureName(const QString &network);
// The stored "buttons-size" of the size list's index: 3 Large, 2 Medium, 1 Small.
int ButtonsSizeOfIndex(int index);
// The list index of a stored "buttons-size"; another number reads as Medium.
int IndexOfButtonsSize(int size);
// The pixels a set's pictures are fitted into on import: 0 (kept) for Large, 24, 16.
int ResizeOfIndex(int index);
// A custom link leads only to a web page or an e-mail address: an "http://", "https://" or
// "mailto:" address with something after its scheme. Any other scheme ("javascript:" ...) would
// run or open something on the visitor's machine from the site's own buttons.
bool IsSafeLinkAddress(const QString &address);

} // namespace QxSharePanel
