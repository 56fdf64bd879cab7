// Never QLocale::system(): files are read the same on every machine.
QString CLocale(double value) { return QLocale::c().toString(value); }
