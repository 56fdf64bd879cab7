#pragma once

class TQxTopic;

// A page of the site named in place of a topic: a topic's own page, or one of the special pages
// (1 checkout, 2 search, 3 search2, 4 message, 5 terms of sale, 6 customer accounts).
class TQxPageRef
{
public:
    TQxPageRef(TQxTopic *ATopic = nullptr) // NOLINT: a topic is a page reference
        : FTopic(ATopic)
    {}
    static TQxPageRef Special(int APage)
    {
        TQxPageRef page;
        page.FSpecialPage = APage;
        return page;
    }

    TQxTopic *Topic() const { return FTopic; }
    int SpecialPage() const { return FSpecialPage; }
    // With pfn 0: a special page or no page at all; with 1 to 6: that special page.
    bool IsPfn(int pfn = 0) const { return pfn <= 0 ? !FTopic : FSpecialPage == pfn; }

private:
    TQxTopic *FTopic = nullptr;
    int FSpecialPage = 0;
};
