// Formats a number as the user writes it.
QString Reads(double value) { return QLocale::system().toString(value); }
