/*
 * Builds a made-up site document in memory for the benchmarks. BuildBenchSiteDocument writes the
 * site's general values, shares the paragraphs out over the topics, then fills each topic with
 * items and calls addParagraph for every paragraph in them, which takes its text from richText.
 * The random choices all come from one TBenchRandom passed down by reference, so the content
 * depends on the order of the draws: adding, removing or moving one changes what is generated
 * after it.
 */
#include "support/BenchSiteDocument.h"

#include <random>

// Characters of rich text per paragraph before entity coding; sets the document's size.
static constexpr int kParagraphTextLength = 140;

// Deterministic across runs and standard libraries: only the engine's raw output is used.
class TBenchRandom
{
public:
    explicit TBenchRandom(unsigned seed)
        : FEngine(seed)
    {}
    // Takes the remainder, which gives 0 to n - 1, so n must be above zero. Each call moves the
    // engine on by one number.
    int Below(int n) { return int(FEngine() % unsigned(n)); }
    // Below(100) gives 0 to 99, so 0 percent never holds, 100 always does, and 25 holds for the
    // draws 0 to 24. One draw is spent whatever the outcome.
    bool Chance(int percent) { return Below(100) < percent; }
    template <typename T, size_t N>
    const T &Pick(const T (&items)[N])
    {
        return items[Below(int(N))];
    }
    QString Uid()
    {
        static const char kChars[] =
            "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
        QString uid;
        // sizeof counts the closing zero of the literal, 63 for 62 characters; the minus one keeps
        // that zero out of the draw.
        for (int i = 0; i < 8; ++i)
            uid += QLatin1Char(kChars[Below(int(sizeof(kChars)) - 1)]);
        return uid;
    }

private:
    std::mt19937 FEngine;
};

// In UTF-8 the accented letters take two bytes and the Chinese characters and the euro sign three,
// so the byte size differs from the character count.
static const char16_t *const kWords[] = {
    u"site",    u"page",     u"atelier", u"prix",     u"café",    u"été",       u"naïve",
    u"Zoë",     u"straße",   u"中文",    u"網站",     u"€ 12,50", u"garden",    u"summer",
    u"offer",   u"menu",     u"contact", u"opening",  u"hours",   u"week",      u"déjà vu",
    u"quality", u"delivery", u"order",   u"customer", u"new",     u"collection"};

// Pieces full of ampersands, angle brackets and quotes, which give the entity coding work to do.
// They are picked one by one, so an opening tag need not be followed by its closing one.
static const char16_t *const kInlineMarkup[] = {
    u"Tom & Jerry", u"a < b > c",
    u"\"quoted\"",  u"l'atelier",
    u"<strong>",    u"</strong>",
    u"<em>",        u"</em>",
    u"<br>\r\n",    u"<a href=\"page-0012.html?lang=fr&x=1\" target=\"_blank\">",
    u"</a>",        u"<span style=\"color:#C0392B;font-family:'Open Sans'\">",
    u"</span>",
};

// Adds whole paragraphs until the text has at least `length` characters. The size is tested only
// between paragraphs, so the result can run well past it; any positive length gives at least one
// paragraph, zero gives an empty text.
static QString richText(TBenchRandom &random, int length)
{
    static const char16_t *const kClasses[] = {u"lead", u"small", u"text-center", u"note"};
    QString text;
    while (text.size() < length) {
        text += QStringLiteral("<p class=\"") + QString::fromUtf16(random.Pick(kClasses)) +
                QStringLiteral("\">");
        const int words = 8 + random.Below(16);
        for (int i = 0; i < words; ++i) {
            if (i > 0)
                text += QLatin1Char(' ');
            text += QString::fromUtf16(random.Chance(20) ? random.Pick(kInlineMarkup)
                                                         : random.Pick(kWords));
        }
        text += QStringLiteral(".</p>\r\n");
    }
    return text;
}

static void addParagraph(TXMLTag *bricks, TBenchRandom &random)
{
    static const char16_t *const kTypes[] = {u"text", u"image", u"video",
                                             u"map",  u"form",  u"table"};
    static const char16_t *const kPositions[] = {u"relative", u"left", u"right", u"center"};
    static const char16_t *const kColors[] = {u"#FFFFFF", u"transparent", u"#F5F5F5", u"#2C3E50"};
    static const char16_t *const kAnimations[] = {u"fadeIn", u"slideInLeft", u"zoomIn", u"bounce"};

    TXMLTag *p = bricks->AddChild(QStringLiteral("brickval"));
    const QString type = QString::fromUtf16(random.Pick(kTypes));
    p->SetAttr(QStringLiteral("uid"), random.Uid());
    p->SetAttr(QStringLiteral("type"), type);
    // Animated paragraphs carry enough attributes to be written one attribute per line.
    if (random.Chance(25)) {
        p->SetAttr(QStringLiteral("anim"), QString::fromUtf16(random.Pick(kAnimations)));
        p->SetAttr(QStringLiteral("delay"), QString::number(random.Below(10) * 100));
        p->SetAttr(QStringLiteral("duration"), QString::number(200 + random.Below(9) * 100));
        p->SetAttr(QStringLiteral("class"), QStringLiteral("brick-") + type);
        p->SetAttr(QStringLiteral("style"),
                   QStringLiteral("margin:0 \"auto\";font-family:'Serif'"));
    }
    p->WriteString(QStringLiteral("title"), QString::fromUtf16(random.Pick(kWords)) +
                                                QStringLiteral(" & ") +
                                                QString::fromUtf16(random.Pick(kWords)));
    // Asks for 70 to 209 characters: half of 140, plus a draw of 0 to 139.
    p->WriteString(QStringLiteral("text"),
                   richText(random, kParagraphTextLength / 2 + random.Below(kParagraphTextLength)));

    TXMLTag *design = p->FindTag(QStringLiteral("design"), true);
    design->WriteString(QStringLiteral("position"), QString::fromUtf16(random.Pick(kPositions)));
    design->WriteInteger(QStringLiteral("width"), 1 + random.Below(12));
    design->WriteInteger(QStringLiteral("offset"), random.Below(4));
    design->WriteInteger(QStringLiteral("layout"), random.Below(8));
    design->WriteString(QStringLiteral("bkg.color"), QString::fromUtf16(random.Pick(kColors)));
    if (random.Chance(30))
        design->WriteString(QStringLiteral("bkg.image"),
                            QStringLiteral("media/bkg-%1.jpg").arg(random.Below(500)));
    // Most paragraphs leave "visible" unset, as the program writes it only once changed.
    if (random.Chance(40))
        design->WriteBool(QStringLiteral("visible"), random.Chance(90));

    // The object's tag is named after the paragraph's type, except that a text paragraph gets a
    // link: "map" gives a map tag, "text" a link tag.
    TXMLTag *object = p->AddChild(type == QStringLiteral("text") ? QStringLiteral("link") : type);
    object->SetAttr(QStringLiteral("used"), QStringLiteral("yes"));
    object->WriteString(QStringLiteral("src"), QStringLiteral("media/%1").arg(random.Uid()));
    object->WriteString(QStringLiteral("alt"), QString::fromUtf16(random.Pick(kWords)));
}

void BuildBenchSiteDocument(TXMLParser &doc)
{
    TBenchRandom random(20240229);
    // The document starts empty, so the tags looked up with true are made on the way. A dot in a
    // name steps down one level: general.title is the title inside general.
    TXMLTag *site = doc.FindTag(QStringLiteral("site"), true);
    site->WriteString(QStringLiteral("general.title"), QStringLiteral("Café « Zoë » & Co"));
    site->WriteString(QStringLiteral("general.language"), QStringLiteral("fr"));
    site->WriteInteger(QStringLiteral("general.version"), 13);
    site->WriteString(QStringLiteral("general.qxversion"), QStringLiteral("13.0.6.1006"));
    site->WriteString(QStringLiteral("general.description"),
                      QStringLiteral("Pâtisserie, thé & café\r\nOuvert 7/7 – 中文菜单"));
    site->WriteDateTime(QStringLiteral("general.creationdate"), 45351.5);
    site->WriteDateTime(QStringLiteral("general.lastmodificationdate"), 45580.25);
    site->WriteBool(QStringLiteral("general.responsive"), true);

    // Paragraphs are spread unevenly over the topics, as on real sites.
    int paragraphsOf[kBenchTopicCount] = {};
    // The shares are all drawn before the first topic is written, so they add up to exactly
    // 25,000, which is 125 a topic on average.
    for (int i = 0; i < kBenchParagraphCount; ++i)
        ++paragraphsOf[random.Below(kBenchTopicCount)];

    static const char16_t *const kTopicTypes[] = {u"page",  u"page",  u"page",
                                                  u"group", u"album", u"catalogue"};
    TXMLTag *topics = site->FindTag(QStringLiteral("topics"), true);
    for (int t = 0; t < kBenchTopicCount; ++t) {
        TXMLTag *topic = topics->AddChild(QStringLiteral("topic"));
        topic->SetAttr(QStringLiteral("uid"), random.Uid());
        topic->SetAttr(QStringLiteral("type"), QString::fromUtf16(random.Pick(kTopicTypes)));
        TXMLTag *general = topic->FindTag(QStringLiteral("general"), true);
        // The remainder is taken before the addition, which keeps the index at six digits: the
        // first topic gets 100000, the second 104099 and the last, with t = 199, 915701. No two
        // topics share an index.
        general->WriteInteger(QStringLiteral("index"), 100000 + t * 4099 % 900000);
        general->WriteString(QStringLiteral("title"), QStringLiteral("Page %1 – ").arg(t + 1) +
                                                          QString::fromUtf16(random.Pick(kWords)));
        // Padded to four digits, page-0001.html to page-0200.html, so the link to page-0012.html
        // in kInlineMarkup names the twelfth topic's file.
        general->WriteString(QStringLiteral("htmlfilename"),
                             QStringLiteral("page-%1.html").arg(t + 1, 4, 10, QLatin1Char('0')));
        general->WriteString(QStringLiteral("meta.description"), richText(random, 60));
        // Items of one to eight paragraphs, as catalogues and albums have them.
        TXMLTag *items = topic->FindTag(QStringLiteral("data.items"), true);
        // Each pass makes one item. The inner loop also stops when the topic's share is used up,
        // so the last item may be smaller than its draw: with 10 left and draws of 8 and 5, the
        // items hold 8 and 2. A topic without paragraphs gets no item.
        for (int left = paragraphsOf[t]; left > 0;) {
            TXMLTag *item = items->AddChild(QStringLiteral("item"));
            item->SetAttr(QStringLiteral("uid"),
                          random.Uid() + random.Uid() + random.Uid() + random.Uid());
            TXMLTag *bricks = item->FindTag(QStringLiteral("brickvals"), true);
            for (int n = 1 + random.Below(8); n > 0 && left > 0; --n, --left)
                addParagraph(bricks, random);
        }
    }
}
