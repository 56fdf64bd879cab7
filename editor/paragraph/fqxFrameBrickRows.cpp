// The rows of the live design page: the width and offset bars of the paragraph layout panel and
// the script that lays out the page's rows again after a change, without a reload.

#include "editor/paragraph/fqxFrameBrick.h"
#include "editor/paragraph/uqxParaLayoutScript.h"

#include "SharedUni/sNKXML.h"
#include "editor/topics/uqxChromiumView.h"
#include "model/uqxElementRows.h"
#include "model/uqxSettingAccess.h"
#include "model/uqxTopic.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSlider>

using namespace Qt::StringLiterals;

namespace {

// Lays out the rows of "#top-content" from d.main, as the page generator fills them: each
// paragraph's block (the paragraph element found by its uid, or its "_container" for an aside
// background) takes "span" + w and "offset" + o, the paragraph itself "spanx" + w without
// margin, and a paragraph that does not fit in the row's 12 columns opens the next row. Only the
// rows of "#top-content" that hold paragraphs (or nothing) are rebuilt: a row inside a paragraph
// (a form's fields) or of other content (related products) stays as it is. The new rows take
// the place of the old ones, in the data's order, so that a moved paragraph moves in the page
// too; the same holds for the panels of "#top-sb".
// The toolbars of full-height and centred paragraphs go back to the middle. A paragraph that
// the page lacks is passed over, or with d.reload reloads the page.
constexpr char16_t kLayoutScript[] = uR"JS((function(d){
  var grid = /^(spanx?(1[0-2]|[1-9])|offset(1[01]|[1-9]))$/;
  var clearGrid = function(e) {
    Array.prototype.slice.call(e.classList).forEach(function(c) {
      if (grid.test(c)) e.classList.remove(c);
    });
  };
  var missing = false;
  var top = document.getElementById("top-content");
  if (top) {
    // Each paragraph's block, found before the rows are taken apart: in a row of the content or
    // right in it.
    var found = d.main.map(function(x) {
      var p = document.getElementById(x.id);
      var b = p && x.a ? document.getElementById(x.id + "_container") : p;
      if (!p || !b || !b.contains(p)) return null;
      var r = b.parentNode;
      return r === top || (r && r.parentNode === top && r.classList.contains("qxpara-row"))
        ? {x: x, p: p, b: b} : null;
    });
    // The rows of paragraphs and the empty ones; a row of something else (the related
    // products of a catalogue item) stays as it is.
    var rows = Array.prototype.filter.call(top.children, function(r) {
      return r.classList.contains("qxpara-row") && (!r.children.length ||
        found.some(function(f) { return f && f.b.parentNode === r; }));
    });
    var first = found.filter(function(f) { return f; })[0];
    var anchor = document.createComment("");
    top.insertBefore(anchor, rows.length ? rows[0] : first ? first.b : null);
    rows.forEach(function(r) {
      while (r.firstChild) top.insertBefore(r.firstChild, r);
      top.removeChild(r);
    });
    var row = [], width = 0;
    var wrap = function() {
      if (row.length) {
        var r = document.createElement("div");
        r.className = "qxpara-row row-fluid";
        top.insertBefore(r, anchor);
        row.forEach(function(b) { r.appendChild(b); });
      }
      row = [];
      width = 0;
    };
    found.forEach(function(f) {
      if (!f) { missing = true; return; }
      var x = f.x, p = f.p, b = f.b;
      clearGrid(b);
      clearGrid(p);
      b.classList.add("span" + x.w);
      if (x.o > 0) b.classList.add("offset" + x.o);
      if (x.n) p.classList.add("spanx" + x.w);
      if (width + x.o + x.w > 12) wrap();
      row.push(b);
      width += x.o + x.w;
    });
    wrap();
    top.removeChild(anchor);
  } else if (d.main.length) {
    missing = true;
  }
  var side = document.getElementById("top-sb");
  d.side.forEach(function(x) {
    var b = document.getElementById(x.id);
    while (b && side && b.parentNode !== side) b = b.parentNode;
    if (b && side) side.appendChild(b); else missing = true;
  });
  document.querySelectorAll(".qx-fullvh .lve-toolbar, .qx-tbcenter .lve-toolbar")
    .forEach(function(t) { t.style.top = "50%"; });
  if (missing && d.reload) location.reload();
  return !missing;
}))JS";

} // namespace

const TXMLTag *LayoutItem(TQxTopic &topic, const TXMLTag *current)
{
    const QString type = topic.GetType();
    if (type == u"page"_s) {
        if (const TXMLTag *first = topic.Item_GetAllItems().value(0))
            return first;
        // A page always has its one item; one that lost it gets it back, so its rows (none
        // yet) are still laid out and the toolbars put back.
        return topic.FXMLData ? topic.FXMLData->FindTag(u"data.items.item"_s, true) : nullptr;
    }
    if (type == u"catalogue"_s)
        return current;
    return nullptr;
}

QString LayoutScript(TQxTopic &topic, const TXMLTag *item, bool reloadIfMissing)
{
    QJsonArray main;
    QJsonArray side;
    for (TXMLTag *brick : TQxTopic::Item_ReadBrickVals(item)) {
        const QJsonValue id = topic.BrickVal_GetUId(brick);
        if (TQxTopic::BrickVal_GetPos(brick) == 2) {
            side.append(QJsonObject{{u"id"_s, id}});
            continue;
        }
        // Stored values outside the grid are kept inside it; offset and width never take more
        // than the row's 12 columns together.
        const int offset = qBound(0, QxSettings::Get(brick, QxElementRows::kRowFrame_Offset), 11);
        const int width = qBound(1, QxSettings::Get(brick, QxElementRows::kRowFrame_Width), 12);
        main.append(QJsonObject{
            {u"id"_s, id},
            {u"a"_s, QxSettings::Get(brick, QxElementRows::kRowFrame_AsidePosition) != u"no"_s},
            {u"w"_s, qMin(width, 12 - offset)},
            {u"o"_s, offset},
            {u"n"_s, QxSettings::Get(brick, QxElementRows::kRowFrame_NoMargin)}});
    }
    const QJsonObject data{{u"main"_s, main}, {u"side"_s, side}, {u"reload"_s, reloadIfMissing}};
    return QString::fromUtf16(kLayoutScript) + u'(' +
           QString::fromUtf8(QJsonDocument(data).toJson(QJsonDocument::Compact)) + u");"_s;
}

void TQxFrameBrick::ConnectLayoutBars()
{
    connect(tbWidth, &QSlider::valueChanged, this, [this] { tbWidthChange(); });
    connect(tbOffset, &QSlider::valueChanged, this, [this] { tbOffsetChange(); });
}

void TQxFrameBrick::tbWidthChange()
{
    if (FUpdating || !FBrickVal)
        return;
    const int width = tbWidth->value();
    if (width == QxSettings::Get(FBrickVal, QxElementRows::kRowFrame_Width))
        return;
    EditValue([&] { QxSettings::Write(FBrickVal, QxElementRows::kRowFrame_Width, width); },
              [this] { UpdateParaLayout(); });
}

void TQxFrameBrick::tbOffsetChange()
{
    // Also while the editor fills its controls: offset and width share the row's 12 columns.
    // A narrower maximum moves the width bar, whose own handler stores the new width.
    tbWidth->setMaximum(12 - tbOffset->value());
    if (FUpdating || !FBrickVal)
        return;
    const int offset = tbOffset->value();
    if (offset == QxSettings::Get(FBrickVal, QxElementRows::kRowFrame_Offset))
        return;
    EditValue([&] { QxSettings::Write(FBrickVal, QxElementRows::kRowFrame_Offset, offset); },
              [this] { UpdateParaLayout(); });
}

void TQxFrameBrick::SetParagWidth(int width)
{
    if (width < 1 || width > 12)
        return;
    tbWidth->setValue(width);
    // The bar may already stand there (the page's own width commands leave it alone): the
    // handler compares with the stored width and writes only a change.
    tbWidthChange();
}

void TQxFrameBrick::UpdateParaLayout()
{
    if (!FTopic || !FView)
        return;
    if (const TXMLTag *item = LayoutItem(*FTopic, FItem))
        FView->RunJS(LayoutScript(*FTopic, item, false));
}
