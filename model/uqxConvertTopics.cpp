// The content of version-3 topics (pages, pictures, documents, links) turned into the current
// layout.
#include "model/uqxSite.h"

#include "SharedUni/sNKUtilsFiles.h"

#include "SharedUni/sNKHTMLUtils.h"
#include "SharedUni/sNKUtilsHTML.h"
#include "SharedUni/sNKXML.h"
#include "locale/uqxTranslate.h"
#include "media/uqxMediaLib.h"
#include "model/uqxMainServices.h"
#include "model/uqxTopic.h"
#include "model/uqxTopicList.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

// Paragraphs, headings and automatic links of the old light markup.
static constexpr int OldTextWikiOptions = 1 | 2;

// Paths read from old documents

// A folder name stored by old versions ("name\"), as a path below the data folder: refused
// (empty) when absolute, holding a drive or "." and ".." parts, or empty.
static QString SafeRelativeFolder(QString dir)
{
    // Backslashes are turned first so that the later checks meet one separator only: "name\"
    // becomes "name/", then "name", and is returned as "name/". A stored "\" is stripped to
    // nothing and refused.
    dir.replace(u'\\', u'/');
    while (dir.endsWith(u'/'))
        dir.chop(1);
    if (dir.isEmpty() || dir.startsWith(u'/') || dir.contains(u':'))
        return QString();
    // An empty part comes from a doubled separator, so "a//b" is refused as well as "a/../b". One
    // bad part refuses the whole path; nothing is repaired.
    for (const QString &part : dir.split(u'/')) {
        if (part.isEmpty() || part == u'.' || part == QLatin1String(".."))
            return QString();
    }
    return dir + u'/';
}

// A name that stays inside the folder it is joined to.
static bool IsPlainName(const QString &name)
{
    // The colon is tested separately so that a name such as "c:x" is not accepted as a plain file
    // name.
    return IsSinglePathComponent(name) && !name.contains(u':');
}

// What one topic's conversion needs: the site, the topic, and its old file folder F (empty when
// the topic has none, or names one outside the data folder).
struct TOldTopicContext
{
    TQxSite *site = nullptr;
    TQxTopic *topic = nullptr;
    QString dataRoot; // the canonical data folder
    QString folder;   // F, canonical

    // A file of F by its stored name; empty when there is none, or when it is a link that leads
    // out of the data folder. Nothing outside the data folder is read or deleted through it.
    QString File(const QString &name) const
    {
        // An empty folder must stop here: joined to a name, it would give a path relative to the
        // working directory. The join adds no separator, so the folder has to end in one already.
        if (folder.isEmpty() || !IsPlainName(name))
            return QString();
        const QFileInfo file(folder + name);
        if (!file.isFile())
            return QString();
        const QString canonical = file.canonicalFilePath();
        // The canonical path serves only for the comparison. The caller gets the path inside F, so
        // Delete on a link removes the link itself and not the file it points to.
        return canonical.startsWith(dataRoot) ? file.filePath() : QString();
    }
    void Delete(const QString &name) const
    {
        // Going through File applies the same folder checks to deletion as to reading, and makes
        // deleting a file that does not exist a no-op.
        const QString path = File(name);
        if (!path.isEmpty())
            QFile::remove(path);
    }
    // The medium's uid for a file of F; empty when there is no such file or it could not be
    // imported (the file then stays where it is).
    QString AddToMedia(const QString &path, const QString &target = QString(),
                       const QString &title = QString(), const QString &description = QString(),
                       const QString &alt = QString()) const
    {
        // An empty path is accepted, so callers can pass the result of File straight in. They see
        // one empty uid for a missing file, a site without a media library and a refused import
        // alike.
        if (path.isEmpty() || !site->FMediaLib)
            return QString();
        return site->FMediaLib->AddMedia(path, target, title, description, alt, 0);
    }
};

// Builds F from the topic's "dir" attribute: "name\" leads to "name/values" below the data folder.
// The attribute must therefore still be present, which is why ImportOldTopicData clears it last.
static QString OldTopicFolder(const TQxSite *site, const TQxTopic *topic, const QString &dataRoot)
{
    const QString dir = SafeRelativeFolder(topic->FXMLData->GetAttr(QStringLiteral("dir")));
    if (dir.isEmpty() || dataRoot.isEmpty())
        return QString();
    const QString folder = CanonicalFolder(site->FDirData + dir + QStringLiteral("values"));
    // The textual check on the stored name cannot see links, so the resolved folder is compared
    // with the data folder again. The data folder itself is not accepted as a topic's folder.
    return folder.startsWith(dataRoot) && folder != dataRoot ? folder : QString();
}

// Links

// The site's topic whose old folder is named by a relative address ("../folder/page.html") or
// a folder name; null when none.
static TQxTopic *FindTopicByOldFolder(const TQxSite *site, QString text)
{
    // "../folder/page.html" is reduced to "folder": the prefix goes, then everything from the next
    // slash on. Text without the prefix is compared as it stands.
    if (text.startsWith(QLatin1String("../"))) {
        text = text.mid(3);
        const qsizetype slash = text.indexOf(u'/');
        if (slash >= 0)
            text.truncate(slash);
    }
    if (!site->FTopicList)
        return nullptr;
    for (TQxTopic *topic : site->FTopicList->Topics()) {
        // The attribute is stored with a closing backslash, so "folder\" has to lose it before it
        // can equal "folder". The comparison is case-sensitive and the first matching topic wins.
        QString dir = topic->FXMLData->GetAttr(QStringLiteral("dir"));
        const qsizetype backslash = dir.indexOf(u'\\');
        if (backslash >= 0)
            dir.remove(backslash, 1);
        if (dir == text)
            return topic;
    }
    return nullptr;
}

// Target codes: 0 top, 1 blank, 2 self, 3 parent, 4 the terms-of-sale pop-up.
static QString BuildOldLinkTag(QString href, const QString &caption, int target,
                               bool lowerCaseAddress, const QString &cssClass,
                               const QString &onclick)
{
    // The tag is built around placeholders: *CLS* is filled in at the end of this method, while
    // {ICNB} and {ICNA} stay in the result, before and after the caption, for ConvertOldLinkObject
    // to replace with an icon or remove.
    QString text = QStringLiteral("<a *CLS*");
    // The added "return false" keeps the browser from following the href once the script has run.
    if (!onclick.isEmpty())
        text += QStringLiteral(" onclick=\"") + onclick + QStringLiteral(";return false;\"");
    switch (target) {
    case 0:
        text += QStringLiteral(" target=\"_top\"");
        break;
    case 1:
        text += QStringLiteral(" target=\"_blank\"");
        break;
    case 2:
        text += QStringLiteral(" target=\"_self\"");
        break;
    case 3:
        text += QStringLiteral(" target=\"_parent\"");
        break;
    default:
        break;
    }
    if (lowerCaseAddress && !href.contains(QLatin1String("TOPIC_UID_"))) {
        qsizetype end = href.indexOf(u'?');
        if (end < 0)
            end = href.indexOf(u'#');
        href = end < 0 ? href.toLower() : href.left(end + 1).toLower() + href.mid(end + 1);
    }
    // A blank caption is replaced by the address, in its lowered form if it was lowered above, so
    // the link always has something to click on.
    text += QStringLiteral(" href=\"") + URLEncode(href) + QStringLiteral("\">{ICNB}") +
            (caption.trimmed().isEmpty() ? href : caption) + QStringLiteral("{ICNA}</a>");
    QString cls;
    if (target == 4)
        cls = QStringLiteral("class=\"") + cssClass + QStringLiteral(" tos\" ");
    else if (!cssClass.isEmpty())
        cls = QStringLiteral("class=\"") + cssClass + QStringLiteral("\" ");
    // The placeholder sits right after the opening of the tag, so the first match is the right one
    // even if the address or caption contains the same characters.
    const qsizetype mark = text.indexOf(QLatin1String("*CLS*"));
    text.replace(mark, 5, cls);
    return text;
}

static void RemoveFirst(QString &text, const QString &what)
{
    const qsizetype at = text.indexOf(what);
    if (at >= 0)
        text.remove(at, what.size());
}

// The paragraph's old link object as HTML; empty when its link is not in use.
static QString ConvertOldLinkObject(TQxSite *site, TQxTopic *topic, TXMLTag *P)
{
    // Reads the link from P and not from a parameter, so ConvertOldLink has to write the style,
    // the document uid and the icon uid into the link tag before calling this.
    if (!topic->BrickVal_GetFieldUsed(P, QStringLiteral("link"), false))
        return QString();
    const TXMLTag *K = P->FindTag(QStringLiteral("link"));
    const QString alert =
        EscapeJSString(site->_LC(QStringLiteral("Undefined link alert")), QStringLiteral("<br>"));
    QString caption = site->ReadLocString(K, QStringLiteral("caption"), QString());
    const QString cssClass = K->ReadString(QStringLiteral("style"));
    const QString type = K->ReadString(QStringLiteral("type"), QStringLiteral("url"));

    // Stays empty whenever a branch below finds no usable destination; that is the signal for the
    // alert link further down.
    QString result;
    if (type == QLatin1String("url")) {
        const QString address = site->ReadLocString(K, QStringLiteral("url"), QString());
        if (!address.isEmpty()) {
            // Both a missing target and a stored -1 mean a new window for web addresses. For page
            // links, by contrast, -1 is kept and gives no target attribute.
            int target = K->ReadInteger(QStringLiteral("target"), 1);
            if (target == -1)
                target = 1;
            result = BuildOldLinkTag(AddURLScheme(address, false), caption, target, false, cssClass,
                                     QString());
        } else if (caption.contains(QLatin1String("://")) ||
                   caption.startsWith(QLatin1String("www."), Qt::CaseInsensitive)) {
            // Without an address, a caption that looks like one serves as both address and
            // caption. A new window is the default here; the top frame is used only if a target is
            // really stored and is 0.
            const bool top = K->FindTag(QStringLiteral("target")) &&
                             K->ReadInteger(QStringLiteral("target"), 1) == 0;
            result = BuildOldLinkTag(AddURLScheme(caption, false), caption, top ? 0 : 1, true,
                                     cssClass, QString());
        }
    } else if (type == QLatin1String("email")) {
        QString address = site->ReadLocString(K, QStringLiteral("email"), QString());
        // The prefix is added only if it is not there yet, in any case, so "MAILTO:" is not
        // doubled.
        if (!address.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive))
            address.prepend(QStringLiteral("mailto:"));
        result = BuildOldLinkTag(address, caption, 1, false, cssClass, QString());
    } else if (type == QLatin1String("page")) {
        if (TQxTopic *linked =
                FindTopicByOldFolder(site, K->ReadString(QStringLiteral("topicdir")))) {
            // The linked topic's name stands in for a missing caption. If that is empty too, or no
            // topic has this folder, the result stays empty and the alert link is used.
            if (caption.isEmpty())
                caption = linked->TopicName();
            if (!caption.isEmpty()) {
                // Links between pages of the site open in the same frame where the old code was 0
                // (top), so 0 is turned into 2 (self).
                int target = K->ReadInteger(QStringLiteral("target"), -1);
                if (target == 0)
                    target = 2;
                result = BuildOldLinkTag(QStringLiteral("TOPIC_UID_") + linked->GetTopicUID(),
                                         caption, target, true, cssClass, QString());
            }
        }
    } else if (type == QLatin1String("script")) {
        QString script = site->ReadLocString(K, QStringLiteral("script"), QString());
        // The script is placed in an onclick attribute delimited by double quotes, and a double
        // quote inside it would end the attribute early.
        script.replace(u'"', u'\'');
        result = BuildOldLinkTag(QStringLiteral("#"), caption, -1, false, cssClass, script);
    } else if (type == QLatin1String("doc")) {
        const QString muid = K->ReadString(QStringLiteral("doc_muid"));
        if (!muid.isEmpty())
            result = BuildOldLinkTag(QStringLiteral("MEDIA_UID_") + muid, caption, 1, false,
                                     cssClass, QString());
    }
    // Reached for an unknown type, a page that was not found, or a document without a uid, for
    // instance because its import failed. The caption stays visible and a click shows the
    // localized alert.
    if (result.isEmpty())
        result =
            BuildOldLinkTag(QStringLiteral("javascript:alert(\"") + alert + QStringLiteral("\")"),
                            caption, -1, false, cssClass, QString());

    const QString iconUid = P->ReadString(QStringLiteral("link.icon.muid"));
    if (!iconUid.isEmpty()) {
        const int position = P->ReadInteger(QStringLiteral("link.icon.position"), 0);
        QString mark;
        bool marginRight = true;
        // Positions 0 and 1 put the icon before the caption, 2 and 3 after it. Any other value
        // leaves the marker empty, so no icon is added.
        if (position == 0 || position == 1) {
            mark = QStringLiteral("{ICNB}");
        } else if (position == 2 || position == 3) {
            mark = QStringLiteral("{ICNA}");
            marginRight = false;
        }
        if (!mark.isEmpty()) {
            // The margin must lie between icon and caption. An icon before the caption has it on
            // the right, one after it on the left, and right-to-left sites swap the two: position
            // 2 there gives margin-right.
            if (site->FML_IsRTL)
                marginRight = !marginRight;
            const QString icon = QStringLiteral("<img style=\"margin-") +
                                 (marginRight ? QStringLiteral("right") : QStringLiteral("left")) +
                                 QStringLiteral(":8px;vertical-align:middle\" src=\"MEDIA_UID_") +
                                 iconUid + QStringLiteral("\" alt=\"\">");
            const qsizetype at = result.indexOf(mark);
            result.replace(at, mark.size(), icon);
        }
    }
    // At most one marker was replaced by the icon; whatever is left has to go before the HTML is
    // stored. RemoveFirst does nothing for a marker that is already gone.
    RemoveFirst(result, QStringLiteral("{ICNB}"));
    RemoveFirst(result, QStringLiteral("{ICNA}"));

    const QString align = K->ReadString(QStringLiteral("align"), QStringLiteral("auto"));
    if (align != QLatin1String("auto"))
        result = QStringLiteral("<p style=\"text-align:") + align + QStringLiteral("\">") + result +
                 QStringLiteral("</p>");
    return result;
}

// Paragraphs

// The paragraph definition of the topic's old page template at the paragraph's place; null when
// there is none.
static TXMLTag *FindOldParagraphDef(TQxTopic *topic, TXMLTag *P)
{
    const TXMLTags defs = topic->FXMLData->FindTag(QStringLiteral("template.brickdefs"), true)
                              ->FindTags(QStringLiteral("brickdef"));
    // Definitions and paragraphs are paired purely by index, so the paragraph must still be in its
    // item when this is called, and the template must not be deleted before the topic's last
    // paragraph is done.
    const TXMLTags paragraphs = topic->Item_GetBrickVals(TQxTopic::Item_FromBrickVal(P));
    const qsizetype place = paragraphs.indexOf(P);
    return place < 0 || place >= defs.size() ? nullptr : defs.at(place);
}

// A * 12 / 100 rounded half away from zero.
static int PercentToColumns(int percent)
{
    // Works in half columns to stay with integers: 33 percent gives 792 / 100 = 7 halves, then (7
    // + 1) / 2 = 4 columns. 50 percent gives 12 halves and 6 columns, 100 percent gives 12
    // columns.
    const int twice = percent * 24 / 100;
    return (twice + (twice >= 0 ? 1 : -1)) / 2;
}

static void ConvertOldPicture(const TOldTopicContext &ctx, TXMLTag *P, int place, const QString &id)
{
    TXMLTag *picture = P->FindTag(QStringLiteral("picture"));
    // With neither of these files in F there is nothing to show, so the picture is dropped from
    // the paragraph altogether.
    if (ctx.File(id + QStringLiteral(".gif")).isEmpty() &&
        ctx.File(id + QStringLiteral(".cropped.png")).isEmpty()) {
        P->DeleteTag(QStringLiteral("picture"));
        return;
    }
    const bool gif = picture->ReadBool(QStringLiteral("isanimatedgif"), false);
    const bool webp = picture->ReadBool(QStringLiteral("isanimatedwebp"), false);
    const QString sourceName = id + (gif    ? QStringLiteral(".gif")
                                     : webp ? QStringLiteral(".webp")
                                            : QStringLiteral(".cropped.png"));

    // Only the file name of the chosen picture is used, to name the medium and pick its extension.
    // The path is never opened; the bytes come from the file in F.
    QString chosen = picture->ReadString(QStringLiteral("picsrc"));
    RemoveFirst(chosen, QStringLiteral("$(CLP)"));
    const QString chosenName =
        chosen.mid(std::max(chosen.lastIndexOf(u'/'), chosen.lastIndexOf(u'\\')) + 1);
    const auto lowerExt = [](const QString &name) {
        const qsizetype dot = name.lastIndexOf(u'.');
        return dot < 0 ? QString() : name.mid(dot).toLower();
    };
    // Kept apart from the extension itself because ext falls back to that of the stored file, and
    // such a borrowed extension must not be cut from the chosen name later.
    const bool chosenHasExt = !lowerExt(chosenName).isEmpty();
    const QString ext = chosenHasExt ? lowerExt(chosenName) : lowerExt(sourceName);

    QString name = picture->ReadString(QStringLiteral("seo_filename"));
    // The id doubles as the sign that no file name was stored; the test "name == id" below relies
    // on it to look for a better one.
    if (name.isEmpty())
        name = id;

    QString title;
    QString description;
    // In an album, the first paragraph's title and text also describe the medium.
    // ConvertOldParagraph has converted both fields by now, so the converted forms are passed on.
    if (place == 0 && ctx.topic->GetType() == QLatin1String("album")) {
        if (ctx.topic->BrickVal_GetFieldUsed(P, QStringLiteral("title"), false))
            title = P->ReadString(QStringLiteral("title"));
        if (ctx.topic->BrickVal_GetFieldUsed(P, QStringLiteral("text"), false))
            description = P->ReadString(QStringLiteral("text"));
    }
    const QString alt = picture->ReadString(QStringLiteral("alt"));

    const QString source = ctx.File(sourceName);
    bool keepSource = false;
    if (!source.isEmpty()) {
        // Order of preference for the name: the stored file name, the album title, the chosen
        // picture's name, the paragraph's id. With no stored name or title, "Beach.JPG" gives the
        // base "Beach" and the final name "Beach.jpg".
        if (name == id) {
            // Only an extension the chosen name really has is cut from it.
            const QString base =
                chosenHasExt ? chosenName.left(chosenName.size() - ext.size()) : chosenName;
            if (!title.isEmpty())
                name = title;
            else if (!base.isEmpty())
                name = base;
        }
        // Animated kinds keep their own extension whatever the chosen name says. Otherwise the
        // chosen extension decides: "Scan.bmp" is named "Scan.jpg", while an unlisted one such as
        // ".tif" takes the stored file's ".png".
        if (gif)
            name += QStringLiteral(".gif");
        else if (webp)
            name += QStringLiteral(".webp");
        else if (ext == QLatin1String(".jpg") || ext == QLatin1String(".jpeg") ||
                 ext == QLatin1String(".bmp"))
            name += QStringLiteral(".jpg");
        else if (ext == QLatin1String(".png"))
            name += QStringLiteral(".png");
        else
            name += lowerExt(sourceName);

        // The old size and zoom settings are carried over to their new names here, before the loop
        // below deletes the old tags. The alt text was likewise read earlier.
        if (picture->FindTag(QStringLiteral("picsize")))
            picture->WriteString(QStringLiteral("width"),
                                 picture->ReadString(QStringLiteral("picsize")));
        if (picture->ReadBool(QStringLiteral("zoompic"), false))
            picture->WriteString(QStringLiteral("onclick"), QStringLiteral("zoom"));
        for (const char *child : {"alt", "picsize", "bkcolor", "isanimatedgif", "isanimatedwebp",
                                  "picsrc", "thumbsize", "quality", "seo_filename", "zoompic"})
            picture->DeleteTag(QLatin1StringView(child));

        const QString uid = ctx.AddToMedia(source, name, title, description, alt);
        // A picture the library refused stays in the old folder rather than being lost.
        keepSource = uid.isEmpty();
        if (!keepSource)
            picture->AddChild(QStringLiteral("piclist"))
                ->AddChild(QStringLiteral("pic"))
                ->WriteString(QStringLiteral("muid"), uid);
        // The paragraph is marked as showing a picture, and the other objects listed are switched
        // off.
        ctx.topic->BrickVal_SetFieldUsed(P, QStringLiteral("picture"), true, false);
        for (const char *object :
             {"table", "form", "gmap", "youtube", "video", "poll", "mailinglist"})
            ctx.topic->BrickVal_SetFieldUsed(P, QLatin1StringView(object), false, false);
    }
    if (!keepSource)
        ctx.Delete(sourceName);
    // These companions of the picture are removed in either case, even when the source file itself
    // is kept.
    for (const char *suffix : {".edited.png", ".lyit", ".ui.png"})
        ctx.Delete(id + QLatin1StringView(suffix));
}

static void ConvertOldLink(const TOldTopicContext &ctx, TXMLTag *P, const QString &id)
{
    TXMLTag *K = P->FindTag(QStringLiteral("link"));
    if (K->ReadString(QStringLiteral("type")) == QLatin1String("doc")) {
        // The document's stored copy must exist in F; without it the original is not looked at
        // either.
        const QString local = ctx.File(K->ReadString(QStringLiteral("doclocalname")));
        if (!local.isEmpty()) {
            // The document's original is taken only when it lies inside the site folder; any
            // other path read from the document is not followed.
            QString document = local;
            const QFileInfo original(K->ReadString(QStringLiteral("docsrc")));
            // The resolved location is compared, so a link inside the site folder that leads
            // elsewhere does not count as inside. An empty root has to be ruled out first, because
            // every path starts with an empty string.
            const QString siteRoot = CanonicalFolder(ctx.site->FDirRoot);
            if (original.isAbsolute() && original.isFile() && !siteRoot.isEmpty() &&
                original.canonicalFilePath().startsWith(siteRoot))
                document = original.filePath();
            const QString uid = ctx.AddToMedia(document);
            // The old fields and the stored copy go only after a successful import. An original
            // taken from the site folder is left in place.
            if (!uid.isEmpty()) {
                K->WriteString(QStringLiteral("doc_muid"), uid);
                for (const char *child : {"doclocalname", "docsrc", "docsafefilename",
                                          "embedoptions", "usepicture", "docembed"})
                    K->DeleteTag(QLatin1StringView(child));
                QFile::remove(local);
            }
        }
    }
    // ConvertOldLinkObject reads this field as the link's CSS class, so it has to be written
    // before the HTML is built.
    K->WriteString(QStringLiteral("style"), K->ReadBool(QStringLiteral("uselinkbutton"), false)
                                                ? QStringLiteral("btn btn-primary")
                                                : QString());
    K->DeleteTag(QStringLiteral("uselinkbutton"));
    K->DeleteTag(QStringLiteral("linkbuttonstyle"));

    const QString iconName = id + QStringLiteral(".licon.png");
    const QString uid = ctx.AddToMedia(ctx.File(iconName));
    if (!uid.isEmpty()) {
        K->WriteString(QStringLiteral("icon.muid"), uid);
        K->DeleteTag(QStringLiteral("icon.bkcolor"));
        ctx.Delete(iconName);
    }

    // The link tag is complete at this point and can be rendered. The HTML is added behind text
    // that ConvertOldParagraph has already converted, so it does not pass through the wiki
    // conversion itself.
    const QString html = ConvertOldLinkObject(ctx.site, ctx.topic, P);
    if (!html.isEmpty())
        P->WriteString(QStringLiteral("text"), P->ReadString(QStringLiteral("text")) +
                                                   QStringLiteral("<p>") + html +
                                                   QStringLiteral("</p>"));
    // The link now lives in the text. The tag goes even if the link was not in use and no HTML was
    // added.
    P->DeleteTag(QStringLiteral("link"));
}

static void ConvertOldParagraph(const TOldTopicContext &ctx, TXMLTag *P, int place)
{
    TQxTopic *topic = ctx.topic;
    TXMLTag *def = FindOldParagraphDef(topic, P);
    const auto used = [&](const char *object) {
        return topic->BrickVal_GetFieldUsed(P, QLatin1StringView(object), false);
    };
    bool anyUsed = false;
    // A paragraph survives if at least one of these fields is in use, even one such as "table"
    // whose content is not carried over.
    for (const char *object : {"title", "text", "link", "list", "picture", "table", "form", "poll"})
        anyUsed = anyUsed || used(object);
    if (!anyUsed) {
        TXMLTag::Remove(P);
        // The definition goes together with its paragraph, because FindOldParagraphDef pairs the
        // two lists by index.
        TXMLTag::Remove(def);
        return;
    }
    // The id is the prefix of this paragraph's file names in F, such as id + ".ticon.png", so it
    // is read now and cleared only at the very end.
    const QString id = P->GetAttr(QStringLiteral("id"));

    if (def) {
        // Only widths in percent are translated; with another unit design.width is not written. A
        // missing value counts as 100 percent, which is 12 columns.
        if (def->ReadString(QStringLiteral("custom_col_width_unit")) == u'%')
            P->WriteInteger(
                QStringLiteral("design.width"),
                PercentToColumns(def->ReadInteger(QStringLiteral("custom_col_width"), 100)));
        if (def->FindTag(QStringLiteral("position")))
            P->WriteString(QStringLiteral("design.position"),
                           def->ReadString(QStringLiteral("position")));
        if (def->FindTag(QStringLiteral("layout")))
            P->WriteInteger(QStringLiteral("design.layout"),
                            def->ReadInteger(QStringLiteral("layout")));
    }

    if (used("title")) {
        QString title = P->ReadString(QStringLiteral("title"));
        // Cuts a leading part enclosed in double hashes: "##x##Title" becomes "Title". The search
        // starts at 2 so that the opening pair is not taken for the closing one. Without a closing
        // pair the title stays whole.
        if (title.startsWith(QLatin1String("##")) && title.size() > 4) {
            const qsizetype close = title.indexOf(QLatin1String("##"), 2);
            if (close >= 0)
                title.remove(0, close + 2);
        }
        title = TQxSite::ConvertOldText(title, true);
        title.remove(QStringLiteral("::"));
        P->WriteString(QStringLiteral("title"), title);
    } else {
        P->DeleteTag(QStringLiteral("title"));
    }

    // The list is rendered first because the text conversion below appends its HTML; the old list
    // tag can then be deleted.
    QString listHtml;
    if (used("list")) {
        const QString list = P->ReadString(QStringLiteral("list.listtext"));
        if (!list.trimmed().isEmpty())
            listHtml = ctx.site->Wiki2Html(RemoveObsoleteMacros(list), OldTextWikiOptions);
    }
    P->DeleteTag(QStringLiteral("list"));

    if (used("text"))
        P->WriteString(
            QStringLiteral("text"),
            ctx.site->Wiki2Html(RemoveObsoleteMacros(P->ReadString(QStringLiteral("text"))),
                                OldTextWikiOptions) +
                listHtml);
    else
        P->DeleteTag(QStringLiteral("text"));

    // Has to follow the title and text conversion, since an album's first picture takes its media
    // title and description from those fields.
    if (used("picture"))
        ConvertOldPicture(ctx, P, place, id);
    else
        P->DeleteTag(QStringLiteral("picture"));

    const QString linkType = P->ReadString(QStringLiteral("link.type"));
    if (!linkType.isEmpty() && linkType != QLatin1String("empty"))
        ConvertOldLink(ctx, P, id);

    const QString titleIconName = id + QStringLiteral(".ticon.png");
    const QString iconUid = ctx.AddToMedia(ctx.File(titleIconName));
    if (!iconUid.isEmpty()) {
        P->WriteString(QStringLiteral("icon.muid"), iconUid);
        P->DeleteTag(QStringLiteral("icon.bkcolor"));
        ctx.Delete(titleIconName);
        // The icon becomes part of the title's HTML, which is why this step comes after the title
        // conversion. It leads the title on left-to-right sites and follows it on right-to-left
        // ones, with the margin on the side facing the text.
        const QString title = P->ReadString(QStringLiteral("title"));
        if (!title.isEmpty()) {
            const bool rtl = ctx.site->FML_IsRTL;
            const QString icon = QStringLiteral("<img style=\"margin-") +
                                 (rtl ? QStringLiteral("left") : QStringLiteral("right")) +
                                 QStringLiteral(":8px;vertical-align:middle\" alt=\"\" "
                                                "src=\"MEDIA_UID_") +
                                 iconUid + QStringLiteral("\">");
            P->WriteString(QStringLiteral("title"), rtl ? title + QStringLiteral("&nbsp;") + icon
                                                        : icon + QStringLiteral("&nbsp;") + title);
        }
    }

    // Old tables are not converted: both the tag and its data file are discarded.
    P->DeleteTag(QStringLiteral("table"));
    ctx.Delete(id + QStringLiteral(".lytbl"));
    for (const char *object : {"diapo", "scroll", "position"})
        P->DeleteTag(QLatin1StringView(object));
    P->SetAttr(QStringLiteral("id"), QString());
}

// Turns the page's general description into the first paragraph of its first item. It must run
// after the paragraphs are converted: an extra one at the front would shift their places against
// the template's definitions, and its finished HTML would be converted twice.
static void ConvertOldPageDescription(TQxSite *site, TQxTopic *topic)
{
    const TXMLTags items = topic->Item_GetAllItems();
    if (items.isEmpty())
        return;
    TXMLTag *first = items.first();
    const QString description =
        RemoveObsoleteMacros(topic->FXMLData->ReadString(QStringLiteral("general.description")));
    if (!description.isEmpty()) {
        TXMLTag *paragraph = topic->BrickVal_Add(first, 0);
        paragraph->WriteString(QStringLiteral("title"), QString());
        paragraph->WriteString(QStringLiteral("text"),
                               site->Wiki2Html(description, OldTextWikiOptions));
        // Children is taken by reference, so this reorders the live tree: the new paragraph is
        // unhooked and put back at the front, ahead of whatever the parent already holds.
        TXMLTags &siblings = paragraph->Parent()->Children;
        siblings.removeOne(paragraph);
        siblings.insert(0, paragraph);
    } else if (topic->Item_GetBrickVals(first).isEmpty()) {
        // A page whose first item has no paragraph left, for example because all were unused and
        // removed, gets an empty one.
        TXMLTag *paragraph = topic->BrickVal_Add(first, 0);
        paragraph->WriteString(QStringLiteral("title"), QString());
        paragraph->WriteString(QStringLiteral("text"), QString());
    }
}

// Turns the paragraphs, lists and pictures of version-3 topics into the current layout.
void TQxSite::ImportOldTopicData()
{
    if (!FTopicList)
        return;
    TOldTopicContext ctx;
    ctx.site = this;
    ctx.dataRoot = CanonicalFolder(FDirData);
    for (TQxTopic *topic : FTopicList->Topics()) {
        TXMLTag *doc = topic->FXMLData;
        QxMainServices().ConversionProgress(
            QString(_("Importing data from \"%s\"..."))
                .replace(QStringLiteral("%s"), doc->ReadString(QStringLiteral("general.name"))));
        ctx.topic = topic;
        // An empty folder does not stop the conversion: texts, titles and links are still
        // converted, and only the steps that need files from F find nothing.
        ctx.folder = OldTopicFolder(this, topic, ctx.dataRoot);
        for (const char *meta :
             {"keywords", "enableimgalt", "authorname", "authoremail", "rating", "usesite"})
            doc->DeleteTag(QStringLiteral("general.meta.") + QLatin1StringView(meta));

        for (TXMLTag *item : topic->Item_GetAllItems()) {
            // Backwards, so that removing a paragraph keeps the places of those still to come.
            const TXMLTags paragraphs = topic->Item_GetBrickVals(item);
            for (qsizetype place = paragraphs.size() - 1; place >= 0; --place)
                ConvertOldParagraph(ctx, paragraphs.at(place), int(place));
        }

        if (topic->GetType() == QLatin1String("page"))
            ConvertOldPageDescription(this, topic);
        // Both are deleted only now because the steps above read them: the description for the
        // page's first paragraph, the template for the widths and layouts.
        doc->DeleteTag(QStringLiteral("general.description"));
        doc->DeleteTag(QStringLiteral("template"));
    }
    // A separate loop, because a page link in one topic is resolved through the "dir" of another.
    // Clearing it inside the main loop would make links to topics already converted end up as
    // alerts.
    for (TQxTopic *topic : FTopicList->Topics())
        topic->FXMLData->SetAttr(QStringLiteral("dir"), QString());
    // One save at the end covers the media added for all topics.
    if (FMediaLib)
        FMediaLib->Save();
}
