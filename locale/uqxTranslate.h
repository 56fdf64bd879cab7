#pragma once

#include <QString>

#include <functional>

// The translation of an English user-interface literal into the user-interface language; the
// literal itself when there is no translation.
QString _(const char *text);
QString _(const QString &text);

// Installs the catalogue lookup that _() asks (none: every literal stands for itself).
void SetUITranslator(std::function<QString(const QString &)> translator);
