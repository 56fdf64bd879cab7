// Formats with Qt's default locale, which QLocale::setDefault() can change.
QString Listed(double value) { return QLocale().toString(value); }
