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

TEST(ElementHandles, AFreedElementIsForgottenBeforeItsMemoryServesANewOne)
{
    TXMLParser doc;
    TQxElementHandles handles;
    TXMLTag *old = doc.AddChild(QStringLiteral("old"));
    const QString oldHandle = handles.Handle(old, QStringLiteral("title"));
    TXMLTag::Remove(old);

    // Elements come from pages of their own: new ones soon take the freed slot.
    QList<TXMLTag *> fresh;
    bool reused = false;
    for (int i = 0; i < 1000 && !reused; ++i) {
        fresh.append(doc.AddChild(QStringLiteral("new")));
        reused = fresh.last() == old;
    }
#if !defined(__SANITIZE_ADDRESS__)
    // (The address checker holds freed memory back; there it reports any use of the old one.)
    EXPECT_TRUE(reused) << "the freed element's memory was not reused; the case shows nothing";
#endif
    EXPECT_EQ(handles.Element(&doc, oldHandle), nullptr);
    EXPECT_EQ(handles.Element(&doc, oldHandle, QStringLiteral("title")), nullptr);
    // The new element gets a number of its own.
    EXPECT_NE(handles.Handle(fresh.last()), oldHandle);
}

TEST(ElementHandles, AFieldPathComesBackOnlyWithItsOwnHandle)
{
    TXMLParser doc;
    TQxElementHandles handles;
    TXMLTag *a = doc.AddChild(QStringLiteral("a"));
    TXMLTag *b = doc.AddChild(QStringLiteral("b"));
    const QString title = handles.Handle(a, QStringLiteral("title"));
    const QString text = handles.Handle(b, QStringLiteral("text"));

    EXPECT_EQ(handles.Element(&doc, title, QStringLiteral("title")), a);
    EXPECT_EQ(handles.Element(&doc, text, QStringLiteral("text")), b);
    for (const auto &[handle, path] :
         {std::pair{title, "text"}, std::pair{text, "title"}, std::pair{title, ""},
          std::pair{title, "title.x"}, std::pair{QString(), "title"}}) {
        SCOPED_TRACE(handle.toStdString() + " " + path);
        EXPECT_EQ(handles.Element(&doc, handle, QLatin1String(path)), nullptr);
    }
    // A handle asked for without a field carries none.
    const QString plain = handles.Handle(doc.AddChild(QStringLiteral("c")));
    EXPECT_EQ(handles.Element(&doc, plain, QStringLiteral("title")), nullptr);
}

} // namespace uqxElementHandles_test
