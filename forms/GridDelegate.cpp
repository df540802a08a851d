#include "GridDelegate.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QStringList>
#include <QTextLayout>
#include <QTimer>
#include <QToolTip>
#include <optional>

#include "ActionKeys.h"
#include "GridModel.h"

namespace {

const QString kEllipsis = QStringLiteral("…");

// The text as a cell draws it: a control character shows as U+FFFD. Drawn
// as it is, it would take a width of its own or none (Qt reads U+009C as the
// end of a text), a tab would jump to a tab stop and a line separator start
// a line, none of which the measure of the text would know of.
String Drawn(QStringView text) {
  String drawn = text.toString();
  for (QChar& c : drawn) {
    const QChar::Category category = c.category();
    if (category == QChar::Other_Control || category == QChar::Separator_Line ||
        category == QChar::Separator_Paragraph)
      c = QChar::ReplacementCharacter;
  }
  return drawn;
}

// What a cell's texts are measured with: their advance by the font's
// metrics, and the layout the style draws them with. The layout's width also
// counts the ink of a last glyph that reaches past its advance (U+FFFD's
// does, a combining mark's may), and the style cuts a text again that is
// wider so than its room and the pixel TextRoom keeps to spare.
class TMeasure {
 public:
  explicit TMeasure(const QFont& font) : font_(font), metrics_(font) {}

  const QFontMetrics& Metrics() const { return metrics_; }

  bool Fits(const QString& text, int room) const {
    if (metrics_.horizontalAdvance(text) > room)
      return false;
    QTextLayout layout(text, font_);
    QTextOption option;
    option.setWrapMode(QTextOption::ManualWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (line.isValid())
      line.setLineWidth(1 << 20);
    layout.endLayout();
    return !line.isValid() || line.naturalTextWidth() <= room + 1;
  }

 private:
  QFont font_;
  QFontMetrics metrics_;
};

// The longest start of `text` that fits `room` with "…" and `suffix` after
// it, or the whole text with the suffix when that fits; at least `keep`
// characters, or nothing. Each candidate is measured whole, as it is drawn.
String LeadingPart(QStringView text, const QString& suffix, const TMeasure& measure, int room,
                   qsizetype keep) {
  if (measure.Fits(text.toString() + suffix, room))
    return text.toString() + suffix;
  const auto shortened = [&](qsizetype length) {
    String shown = text.left(length).toString();
    // "6.…" reads as a typing error; "6…" does not.
    if (shown.endsWith(u'.') || shown.endsWith(u','))
      shown.chop(1);
    return shown + kEllipsis + suffix;
  };
  // Widths of starts only grow, so the longest that fits is found by halving.
  qsizetype fits = 0;
  qsizetype tooLong = text.size();
  while (tooLong - fits > 1) {
    const qsizetype mid = (fits + tooLong) / 2;
    if (measure.Fits(shortened(mid), room)) {
      fits = mid;
    } else {
      tooLong = mid;
    }
  }
  return fits < keep ? String() : shortened(fits);
}

// Elision at the right, measuring no more of the text than can show: no
// glyph is narrower than a pixel except marks that join others.
String ElideRight(const String& text, const TMeasure& measure, int room) {
  const String head = Drawn(QStringView(text).left(std::max(room, 0) + 2));
  String shown = measure.Metrics().elidedText(head, Qt::ElideRight, room);
  const String drawn = head.size() < text.size() && shown == head ? Drawn(text) : head;
  if (drawn.size() > head.size())
    shown = measure.Metrics().elidedText(drawn, Qt::ElideRight, room);
  // Qt elides by advances alone: a pixel less until the layout fits too.
  for (int less = 1; !shown.isEmpty() && !measure.Fits(shown, room); ++less)
    shown =
        less > room ? String() : measure.Metrics().elidedText(drawn, Qt::ElideRight, room - less);
  return shown;
}

// A shortened number with its exponent after the digits that fit; nothing
// when not even its first digit does.
String WithExponent(QStringView mantissa, const QString& exponent, const TMeasure& measure,
                    int room, qsizetype keep) {
  // Only what can show is measured: a pixel at least per character.
  const qsizetype most = std::max(room, 0) + 2;
  const String shown = LeadingPart(mantissa.left(most), exponent, measure, room, keep);
  if (mantissa.size() > most && !shown.contains(kEllipsis))
    return String();
  return shown;
}

}  // namespace

String CellDisplayText(const String& text, const QFont& font, int room) {
  const TMeasure measure(font);
  if (text.size() <= room + 1) {
    String drawn = Drawn(text);
    if (measure.Fits(drawn, room))
      return drawn;
  }
  const QStringView trimmed = QStringView(text).trimmed();
  const std::optional<TDecimalParts> parts = SplitDecimal(trimmed);
  if (!parts)
    return ElideRight(text, measure, room);
  const qsizetype signDigit = parts->sign.size() + 1;
  String shown;
  if (!parts->exponent.isEmpty()) {
    const QStringView mantissa = trimmed.left(trimmed.size() - parts->exponent.size());
    shown = WithExponent(mantissa, parts->exponent.toString(), measure, room, signDigit);
  } else {
    // The integer part and the separator in view tell the magnitude; a
    // fraction may then be cut.
    const qsizetype head = parts->sign.size() + parts->integer.size() + 1;
    if (!parts->separator.isNull() &&
        measure.Fits(trimmed.left(head + 1).toString() + kEllipsis, room)) {
      // Measured as drawn, not by Qt's elision, which may give up a digit
      // that fits where glyph widths are fractional.
      return LeadingPart(trimmed.left(std::max(room, 0) + 2), String(), measure, room, head + 1);
    }
    // Otherwise the number is shown in its exponent form, of which enough
    // digits for any cell: more than pixels in it.
    const String form = ExponentForm(*parts, room + 2);
    if (const std::optional<TDecimalParts> written = SplitDecimal(form)) {
      const QStringView mantissa = QStringView(form).chopped(written->exponent.size());
      shown = WithExponent(mantissa, written->exponent.toString(), measure, room, signDigit);
    }
  }
  if (shown.isEmpty()) {
    // Too narrow for even one digit beside the exponent: digits alone would
    // misstate the number, so only the sign of a shortening shows.
    return measure.Fits(kEllipsis, room) ? kEllipsis : String();
  }
  return shown;
}

TCellDelegate::TCellDelegate(QWidget* grid) : QStyledItemDelegate(grid), grid_(grid) {}

QColor TCellDelegate::MarkColor(const QPalette& palette) {
  return palette.color(QPalette::Base).lightness() > 127 ? QColor(0xc0, 0x00, 0x00)
                                                         : QColor(0xff, 0x85, 0x85);
}

void TCellDelegate::destroyEditor(QWidget* editor, const QModelIndex&) const {
  QTimer::singleShot(EditorLingerMs, editor, &QObject::deleteLater);
}

bool TCellDelegate::eventFilter(QObject* editor, QEvent* event) {
  // Not delivered to the editor: the grid's action takes the key.
  if (RunActionOfKey(grid_, event))
    return true;
  return QStyledItemDelegate::eventFilter(editor, event);
}

QRect TCellDelegate::VisiblePart(const QStyleOptionViewItem& option) {
  const auto* view = qobject_cast<const QAbstractItemView*>(option.widget);
  if (!view)
    return option.rect;
  // The vertical scroll bar, once the rows outgrow the view, covers the
  // right of the last column: what a cell shows goes left of it.
  QRect part = option.rect;
  part.setRight(std::min(part.right(), view->viewport()->rect().right()));
  return part;
}

int TCellDelegate::TextRoom(const QStyleOptionViewItem& option) {
  const QWidget* widget = option.widget;
  const QStyle* style = widget ? widget->style() : QApplication::style();
  // The style lays the text out to measure it; a short stand-in gives the
  // same rectangle without laying out a long text.
  QStyleOptionViewItem probe = option;
  probe.text = QStringLiteral("0");
  const QRect text = style->subElementRect(QStyle::SE_ItemViewItemText, &probe, widget);
  const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
  // A pixel to spare for the rounding of the style's own measure.
  return text.width() - 2 * margin - 1;
}

void TCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const {
  QStyleOptionViewItem opt = option;
  initStyleOption(&opt, index);
  opt.rect = VisiblePart(opt);
  opt.text = CellDisplayText(opt.text, opt.font, TextRoom(opt));

  const auto* view = qobject_cast<const QAbstractItemView*>(opt.widget);
  const bool focused =
      view && (view->hasFocus() || view->isAncestorOf(QApplication::focusWidget()));
  const bool selected = opt.state & QStyle::State_Selected;
  if (selected && !focused) {
    QColor quiet = opt.palette.color(QPalette::Base);
    const QColor highlight = opt.palette.color(QPalette::Active, QPalette::Highlight);
    quiet.setRgbF(quiet.redF() * 0.7f + highlight.redF() * 0.3f,
                  quiet.greenF() * 0.7f + highlight.greenF() * 0.3f,
                  quiet.blueF() * 0.7f + highlight.blueF() * 0.3f);
    opt.palette.setColor(QPalette::Highlight, quiet);
    opt.palette.setColor(QPalette::HighlightedText, opt.palette.color(QPalette::Text));
  }
  const bool marked = index.data(TGridModel::MarkRole).toBool();
  const QColor warning = MarkColor(opt.palette);
  if (marked) {
    opt.palette.setColor(QPalette::Text, warning);
    // White on the highlight stays: red on it would not read.
    if (!(selected && focused))
      opt.palette.setColor(QPalette::HighlightedText, warning);
  }

  const QStyle* style = opt.widget ? opt.widget->style() : QApplication::style();
  style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);

  if (marked) {
    // A corner mark, as spreadsheets flag a cell, seen on any background.
    // Its edges lie on the cell's outer edges, so that it fills the corner
    // pixels at every scale factor.
    const qreal size = std::max(4, opt.rect.height() / 4);
    const QPointF corner(opt.rect.x() + opt.rect.width(), opt.rect.y());
    const QPolygonF triangle{corner, corner - QPointF(size, 0), corner + QPointF(0, size)};
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->setPen(Qt::NoPen);
    painter->setBrush(warning);
    painter->drawPolygon(triangle);
    painter->restore();
  }
}

bool TCellDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view,
                              const QStyleOptionViewItem& option, const QModelIndex& index) {
  if (!event || !view || event->type() != QEvent::ToolTip)
    return QStyledItemDelegate::helpEvent(event, view, option, index);
  QStringList lines;
  if (index.isValid()) {
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    opt.rect = VisiblePart(opt);
    const String text = index.data().toString();
    if (!text.isEmpty() && CellDisplayText(text, opt.font, TextRoom(opt)) != text) {
      // A tooltip does not wrap a plain text: long ones go in lines, and
      // one of many thousand characters is shown in part with its length.
      constexpr qsizetype kLine = 64;
      constexpr qsizetype kLines = 16;
      for (qsizetype at = 0; at < text.size() && lines.size() < kLines; at += kLine)
        lines << text.mid(at, kLine);
      if (text.size() > kLine * kLines) {
        lines.last() += kEllipsis;
        lines << tr("Characters in all: %1").arg(text.size());
      }
    }
    if (const String note = index.data(TGridModel::NoteRole).toString(); !note.isEmpty())
      lines << note;
  }
  if (lines.isEmpty()) {
    QToolTip::hideText();
  } else {
    QToolTip::showText(event->globalPos(), lines.join(u'\n'), view->viewport(),
                       view->visualRect(index));
  }
  return true;
}
