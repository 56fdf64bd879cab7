#include "model/uqxElementHandles.h"

#include "SharedUni/sNKXML.h"

#include "support/ZanvoTest.h"

namespace uqxElementHandles_test {

TEST(ElementHandles, SmallStableNumbers_OnlyForElementsStillInTheDocument)
{
    TXMLParser doc;
    TXMLTag *a = doc.AddChild(QStringLiteral("a"));
    TXMLTag *b = doc.AddChild(QStringLiteral("b"));
    TXMLTag *gone = doc.AddChild(QStringLiteral("gone"));
    TQxElementHandles handles;

    EXPECT_EQ(handles.Handle(a), "1");
    EXPECT_EQ(handles.Handle(b), "2");
    EXPECT_EQ(handles.Handle(a), "1");
    EXPECT_EQ(handles.Handle(nullptr), "");
    const QString goneHandle = handles.Handle(gone);
    EXPECT_EQ(handles.Element(&doc, "1"), a);
    EXPECT_EQ(handles.Element(&doc, "2"), b);
    EXPECT_EQ(handles.Element(&doc, goneHandle), gone);

    TXMLTag::Remove(gone);
    EXPECT_EQ(handles.Element(&doc, goneHandle), nullptr);

    // What a page may send instead of a handle leads nowhere.
    for (const char *text : {"", "0", "99", "-1", " 1", "01", "1x", "0x1", "4294967297"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(handles.Element(&doc, QLatin1String(text)), nullptr);
    }
    // An element of another document is not this document's.
    TXMLParser other;
    EXPECT_EQ(handles.Element(&other, "1"), nullptr);

    handles.Clear();
    EXPECT_EQ(handles.Element(&doc, "1"), nullptr);
    EXPECT_EQ(handles.Handle(a), "4");
}

} // namespace uqxElementHandles_test
