// Reads the fixture value by hand; "site.fixture.value" named in a comment is no read.
static const QChar kQuote = u'"';
int Value(const TXMLParser &doc) { const QString home = QStringLiteral("https://example.org/"); return doc.ReadInteger(QStringLiteral("site.fixture.value"), 0); }
/* An older read, kept here as a comment:
   doc.ReadInteger(u"site.fixture.value", 0); */
QString Other(const TXMLParser &doc) { return doc.ReadString(u"site.fixture.norow"); }
// A paragraph's value by its dotted path is read by hand; a one-word key names many things.
int Width(const TXMLTag *brick) { return brick->ReadInteger(u"design.width"_s, 12) + brick->ReadString(u"title"_s).size(); }
