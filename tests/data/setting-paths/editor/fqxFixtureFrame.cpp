// An editor's control writes a paragraph's value by its dotted path, beside the row.
void TFixtureFrame::cbxWidthChange() { FBrickVal->WriteInteger(u"design.width"_s, cbxWidth->currentIndex() + 1); }
