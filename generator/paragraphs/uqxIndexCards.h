#pragma once

#include <QString>

// Index cards of the topics of a group page are made by TQxTopic::GeneratePortalBrick.

// The tooltip of the card toolbar's meta-data button in the interface language uiLang ("fr",
// "de" ...): the translated words "Keywords", "Author" and "Date" joined as that language joins
// a list.
QString IndexCardMetaTooltip(const QString &uiLang);
