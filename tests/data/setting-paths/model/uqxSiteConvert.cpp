// Older documents keep the value elsewhere; the converter must name both paths.
void Convert(TXMLParser &doc)
{
    doc.MoveTag(QStringLiteral("site.fixture.old_value"), QStringLiteral("site.fixture.value"));
}
