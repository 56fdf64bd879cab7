// A row whose path is whole: its literal is the row itself, not a read.
QX_SITE_GETTER(FixtureName, String, u"site.fixture.name", {}, None)
