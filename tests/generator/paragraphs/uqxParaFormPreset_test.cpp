/*
 * Checks the functions that give a paragraph a ready-made contact form and add the consent field
 * that GDPR sites ask for. The tests set the site's GDPR switch, run the preset on a paragraph,
 * and then read the stored form fields back or generate the form from them. The last test runs the
 * consent update over a whole topic twice, and the second run must find nothing left to do.
 */
#include "generator/paragraphs/uqxParaFormPreset.h"

#include "generator/paragraphs/uqxParaForm.h"

#include "support/MarkupCheck.h"
#include "support/ParagraphFixture.h"
#include "support/ZanvoTest.h"

namespace uqxParaFormPreset_test {

namespace {

class FormPresetTest : public ParagraphTest
{
protected:
    // Sums up the stored fields in their order as type:label:required, so a consent field with no
    // label reads "confirm::1". The paragraph must already have form.formfields, since the result
    // of FindTag is followed at once.
    static QStringList Labels(TXMLTag *brickval)
    {
        QStringList labels;
        for (TXMLTag *f : brickval->FindTag("form.formfields")->FindTags("formfield"))
            labels << f->ReadString("type") + ":" + f->ReadString("label") + ":" +
                          f->ReadString("required");
        return labels;
    }
};

} // namespace

TEST_F(FormPresetTest, ContactForm_ChosenFieldsAndConsent)
{
    const struct
    {
        bool gdpr;
        bool all;
        // With all false only the third and sixth flags of the call are set, which gives Email and
        // Message. The consent field comes last and depends on the site, not on a flag.
        QStringList labels;
    } cases[] = {
        {false, false, {"input:Email:1", "input:Message:1"}},
        {true,
         true,
         {"input:First Name:0", "input:Last Name:1", "input:Email:1", "input:Date:0",
          "input:URL (web address):0", "input:Message:1", "confirm::1"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.gdpr);
        // The paragraph starts with a field of its own. The labels expected below do not list it,
        // so the preset has to replace fields, not append to them.
        open(Topic("page", {},
                   Item(Para("p1", "<form><formfields><formfield><label>old</label>"
                                   "</formfield></formfields></form>"))),
             "publish");
        // Set before the preset runs, because the preset decides then whether to add the consent
        // field.
        site->SetComplyToGDPR(c.gdpr);
        TXMLTag *p = para("p1");
        Brickval_SetContactForm(*topic, p, c.all, c.all, true, c.all, c.all, true);
        EXPECT_EQ(Labels(p), c.labels);
        EXPECT_EQ(p->ReadString("design.layout"), "5");
        EXPECT_EQ(p->ReadString("form.labels.position"), "aside");
        EXPECT_TRUE(p->ReadBool("form.centered"));
        EXPECT_TRUE(topic->BrickVal_GetFieldUsed(p, "form", false));
        EXPECT_EQ(BrickVal_IsFormGDPR(p), c.gdpr);

        const QString html = BrickVal_GenerateForm(*gen, *topic, p);
        EXPECT_TRUE(html.contains("class=\"form-horizontal form-hxxlarge\"")) << html.toStdString();
        EXPECT_TRUE(html.contains("<textarea name=\"message\" id=\"message\" rows=\"6\""));
        if (c.gdpr) {
            // The consent field is required, so it shows its switch and its error text.
            EXPECT_TRUE(html.contains("class=\"btn-onoff-checkbox\""));
            EXPECT_TRUE(html.contains("class=\"error\""));
        }
    }
}

TEST_F(FormPresetTest, ContactForm_TranslationsWithMarkupCharactersStayText)
{
    // The paragraph has no form element at all, so the preset has to create it.
    open(Topic("page", {}, Item(Para("p1", ""))), "publish");
    site->SetComplyToGDPR(true);
    site->FXMLData->WriteString("site.general.lcid", "1033");
    TXMLTag *p = para("p1");
    Brickval_SetContactForm(*topic, p, false, false, true, false, false, false);
    // The stored consent text is the site message as written, "<" and "&" included.
    TXMLTag *consent = p->FindTag("form.formfields")->FindTags("formfield").last();
    // The field holds two elements of this name; reading by name gives "0".
    EXPECT_EQ(consent->FindTags("confirmed").size(), 2);
    EXPECT_EQ(consent->ReadString("confirmed"), "0");
    consent->WriteString("confirm_msg", "Fish & <chips>");
    const QString html = BrickVal_GenerateForm(*gen, *topic, p);
    EXPECT_TRUE(html.contains("Fish &amp; &lt;chips&gt;")) << html.toStdString();
}

TEST_F(FormPresetTest, MakeFormCompliantToGDPR_OnceOnly)
{
    const QString withFields = "<form><formfields><formfield><label>a</label></formfield>"
                               "</formfields></form>";
    // p1, p4 and p5 have fields. p2 has an empty form, p3 has none, and p6 sits in a disabled
    // item, so the first run counts three.
    open(Topic("page", {},
               Item(Para("p1", withFields) + Para("p2", "<form/>") +
                    Para("p3", "<title>x</title>") + Para("p4", withFields)) +
                   Item(Para("p5", withFields), "i2") +
                   QStringLiteral("<item uid=\"i3\" enabled=\"no\"><brickvals>") +
                   Para("p6", withFields) + "</brickvals></item>"),
         "publish");
    const int first = MakeFormCompliantToGDPR(*topic);
    EXPECT_EQ(first, 3);
    EXPECT_EQ(MakeFormCompliantToGDPR(*topic), 0);
    EXPECT_TRUE(BrickVal_IsFormGDPR(para("p1")));
    EXPECT_FALSE(BrickVal_HasForm(para("p2")));
    EXPECT_FALSE(BrickVal_IsFormGDPR(para("p2")));
    EXPECT_FALSE(BrickVal_HasForm(para("p3")));
    // Asking about a form must not create one.
    EXPECT_FALSE(para("p3")->FindTag("form"));
    EXPECT_FALSE(BrickVal_IsFormGDPR(para("p6")));
}

} // namespace uqxParaFormPreset_test
