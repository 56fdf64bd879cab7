// A step's page shows a site value read by its literal path.
void TFixtureStep::Load() { edtValue->setText(FSite->FXMLData->ReadString(u"site.fixture.value"_s)); }
