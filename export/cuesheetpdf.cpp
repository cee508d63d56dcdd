#include "export/cuesheetexport.h"

#include <QDate>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QLocale>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTextLayout>

#include <algorithm>
#include <functional>
#include <iterator>
#include <vector>

namespace tarvello {

namespace {

// Units are points: the writer runs at 72 dots per inch, so one device unit is 1/72 inch.
const int kResolution = 72;
const qreal kMargin = 28;      // about 10 mm
const qreal kFooter = 18;      // the page-number line
const qreal kPad = 2.5;        // inside each cell

struct Column
{
    QString caption;
    qreal weight; ///< 0: as wide as its widest text; else a share of the space left
    qreal width = 0;
};

/// Lays out and paints the sheet. It runs twice: once without a painter to count the pages, then to
/// paint them with "Seite N von M".
class Renderer
{
public:
    Renderer(const CueSheet &sheet, QPaintDevice &device, QRectF page)
        : fSheet(sheet), fDevice(device), fPage(page), fBody(font(8)), fBold(font(8, true))
    {
        layoutColumns();
    }

    /// Paints every page with painter, or only counts them when painter is null. Returns the page count.
    int run(QPainter *painter, QPdfWriter *writer, int pageCount)
    {
        fPainter = painter;
        fWriter = writer;
        fPageCount = pageCount;
        fPageNumber = 1;
        fY = fPage.top();
        header();
        table();
        totals();
        footer();
        return fPageNumber;
    }

private:
    QFont font(qreal points, bool bold = false) const
    {
        QFont f(QStringLiteral("DejaVu Sans"));
        f.setStyleHint(QFont::SansSerif);
        f.setPointSizeF(points);
        f.setBold(bold);
        return f;
    }

    /// Lays text out in lines of at most width, breaking between words where it can and inside a word
    /// only where it must; paints it at topLeft when a painter is given. Returns the height.
    qreal text(const QString &text, const QFont &f, qreal width, QPainter *painter = nullptr,
               QPointF topLeft = {}) const
    {
        QTextLayout layout(text, f, &fDevice);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        qreal height = 0;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(std::max<qreal>(width, 1));
            line.setPosition(QPointF(0, height));
            height += line.height();
        }
        layout.endLayout();
        if (painter)
            layout.draw(painter, topLeft);
        return text.isEmpty() ? QFontMetricsF(f, &fDevice).height() : height;
    }

    /// The width text takes on one line (the widest line where it holds line breaks), measured with the
    /// same layout that paints it.
    qreal naturalWidth(const QString &text, const QFont &f) const
    {
        QTextLayout layout(text, f, &fDevice);
        layout.beginLayout();
        qreal widest = 0;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(1e6);
            widest = std::max(widest, line.naturalTextWidth());
        }
        layout.endLayout();
        return widest;
    }

    /// The widest word of text: a column narrower than this would break a word inside.
    qreal widestWord(const QString &text, const QFont &f) const
    {
        qreal widest = 0;
        for (const QString &word : text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
            widest = std::max(widest, naturalWidth(word, f));
        return widest;
    }

    /// Column widths that always add up to the page's width: the columns without a weight get the width
    /// of their widest text (up to 110 points), the others share what is left, at least 40 points per
    /// share. When that is more than the page, the unweighted columns give up what they have above their
    /// caption's widest word, then every column shrinks in proportion; long text wraps inside its cell.
    void layoutColumns()
    {
        const QStringList captions = CueSheetColumnCaptions();
        const qreal weights[] = {0, 3, 2, 1.5, 2, 1.5, 0, 0, 0, 0, 0, 0};
        const QStringList workCaptions = CueSheetWorkCaptions();
        std::vector<qreal> least; // what a column keeps before anything shrinks in proportion
        qreal shares = 0;
        for (int c = 0; c < captions.size(); ++c) {
            Column column{captions[c], c < int(std::size(weights)) ? weights[c] : 0};
            const qreal pads = 2 * kPad + 1;
            if (column.weight == 0) {
                qreal widest = naturalWidth(column.caption, fBold);
                for (const CueSheetRow &row : fSheet.rows)
                    widest = std::max(widest, naturalWidth(CueSheetRowCells(row).value(c), fBody));
                // The totals per work share the first and the last column: count and length.
                if (c == 0 || c == captions.size() - 1) {
                    widest = std::max(widest, naturalWidth(workCaptions[c == 0 ? 1 : 2], fBold));
                    for (const CueSheetWork &work : fSheet.works)
                        widest = std::max(widest, naturalWidth(c == 0 ? QString::number(work.cues) : work.length, fBody));
                }
                column.width = std::min<qreal>(widest, 110) + pads;
                least.push_back(std::min(column.width, widestWord(column.caption, fBold) + pads));
            } else {
                shares += column.weight;
                column.width = 40 * column.weight;
                least.push_back(column.width);
            }
            fColumns.push_back(column);
        }
        const auto total = [this] {
            qreal sum = 0;
            for (const Column &column : fColumns)
                sum += column.width;
            return sum;
        };
        qreal over = total() - fPage.width();
        if (over > 0) {
            qreal spare = 0;
            for (size_t c = 0; c < fColumns.size(); ++c)
                spare += fColumns[c].width - least[c];
            const qreal given = std::min(over, spare);
            for (size_t c = 0; c < fColumns.size() && spare > 0; ++c)
                fColumns[c].width -= (fColumns[c].width - least[c]) * given / spare;
            const qreal scale = fPage.width() / total();
            if (scale < 1) {
                for (Column &column : fColumns)
                    column.width *= scale;
            }
        }
        // What is left goes to the weighted columns by their shares.
        const qreal left = fPage.width() - total();
        for (Column &column : fColumns) {
            if (column.weight > 0 && left > 0)
                column.width += left * column.weight / shares;
        }
    }

    qreal bottom() const { return fPage.bottom() - kFooter; }

    void newPage()
    {
        footer();
        if (fWriter)
            fWriter->newPage();
        ++fPageNumber;
        fY = fPage.top();
    }

    void footer()
    {
        if (!fPainter)
            return;
        fPainter->setFont(font(7.5));
        fPainter->setPen(Qt::darkGray);
        const QRectF line(fPage.left(), fPage.bottom() - kFooter + 6, fPage.width(), kFooter - 6);
        fPainter->drawText(line, Qt::AlignLeft | Qt::AlignVCenter,
                           QStringLiteral("Musikfolge \u2013 %1").arg(fSheet.production));
        fPainter->drawText(line, Qt::AlignRight | Qt::AlignVCenter,
                           QStringLiteral("Seite %1 von %2").arg(fPageNumber).arg(fPageCount));
        fPainter->setPen(Qt::black);
    }

    /// A line of text across the page; wraps, and starts a new page when it does not fit.
    void paragraph(const QString &text, const QFont &f, qreal spaceAfter)
    {
        const qreal height = std::min(this->text(text, f, fPage.width()), bottom() - fPage.top());
        if (fY + height > bottom())
            newPage();
        if (fPainter) {
            fPainter->save();
            fPainter->setClipRect(QRectF(fPage.left(), fY, fPage.width(), height));
            this->text(text, f, fPage.width(), fPainter, QPointF(fPage.left(), fY));
            fPainter->restore();
        }
        fY += height + spaceAfter;
    }

    void header()
    {
        paragraph(QStringLiteral("Musikfolge"), font(16, true), 4);
        paragraph(QStringLiteral("Produktion: %1").arg(fSheet.production), font(11, true), 2);
        paragraph(QStringLiteral("EDL: %1").arg(fSheet.reels.join(QStringLiteral(", "))), fBody, 2);
        if (!fSheet.fps.isEmpty())
            paragraph(QStringLiteral("Bildrate: %1 fps").arg(fSheet.fps), fBody, 2);
        paragraph(QStringLiteral("Erstellt am %1").arg(QLocale(QLocale::German).toString(QDate::currentDate(),
                                                                                         QStringLiteral("dd.MM.yyyy"))),
                  fBody, 10);
    }

    /// One row of cells; rows taller than a page are cut at the page's foot.
    void row(const std::vector<std::pair<qreal, QString>> &cells, const QFont &f, const QColor &fill,
             const std::function<void()> &onNewPage)
    {
        qreal height = 0;
        for (const auto &[width, content] : cells)
            height = std::max(height, text(content, f, width - 2 * kPad));
        height = std::min(height + 2 * kPad, bottom() - fPage.top() - 40);
        if (fY + height > bottom()) {
            newPage();
            onNewPage();
        }
        if (fPainter) {
            const qreal width = fPage.width();
            if (fill.isValid())
                fPainter->fillRect(QRectF(fPage.left(), fY, width, height), fill);
            fPainter->setPen(QPen(QColor(0xB0, 0xB8, 0xC0), 0.4));
            fPainter->drawLine(QPointF(fPage.left(), fY + height), QPointF(fPage.left() + width, fY + height));
            fPainter->setPen(Qt::black);
            fPainter->setFont(f);
            qreal x = fPage.left();
            for (const auto &[cellWidth, content] : cells) {
                const QRectF cell(x + kPad, fY + kPad, cellWidth - 2 * kPad, height - 2 * kPad);
                fPainter->save();
                fPainter->setClipRect(cell.adjusted(0, 0, 0, 1));
                text(content, f, cell.width(), fPainter, cell.topLeft());
                fPainter->restore();
                x += cellWidth;
            }
        }
        fY += height;
    }

    void tableCaptions()
    {
        std::vector<std::pair<qreal, QString>> cells;
        for (const Column &column : fColumns)
            cells.emplace_back(column.width, column.caption);
        row(cells, fBold, QColor(0xE8, 0xEC, 0xF0), [] {});
    }

    void table()
    {
        if (fY + 60 > bottom())
            newPage();
        tableCaptions();
        for (const CueSheetRow &cue : fSheet.rows) {
            const QStringList texts = CueSheetRowCells(cue);
            std::vector<std::pair<qreal, QString>> cells;
            for (size_t c = 0; c < fColumns.size(); ++c)
                cells.emplace_back(fColumns[c].width, texts.value(qsizetype(c)));
            row(cells, fBody, cue.number % 2 == 0 ? QColor(0xF5, 0xF7, 0xF9) : QColor(), [this] { tableCaptions(); });
        }
        fY += 14;
    }

    std::vector<std::pair<qreal, QString>> workCells(const QString &count, const QString &title,
                                                     const QString &length) const
    {
        // Count under "Nr.", title across the text columns, length under the last column.
        qreal titleWidth = 0;
        for (size_t c = 1; c + 1 < fColumns.size(); ++c)
            titleWidth += fColumns[c].width;
        return {{fColumns.front().width, count}, {titleWidth, title}, {fColumns.back().width, length}};
    }

    void totalsCaptions()
    {
        const QStringList captions = CueSheetWorkCaptions();
        row(workCells(captions[1], captions[0], captions[2]), fBold, QColor(0xE8, 0xEC, 0xF0), [] {});
    }

    void totals()
    {
        if (fY + 80 > bottom())
            newPage();
        paragraph(QStringLiteral("Summen je Werk"), font(11, true), 4);
        totalsCaptions();
        for (const CueSheetWork &work : fSheet.works)
            row(workCells(QString::number(work.cues), work.title, work.length), fBody, QColor(),
                [this] { totalsCaptions(); });
    }

    const CueSheet &fSheet;
    QPaintDevice &fDevice;
    QRectF fPage;
    QFont fBody;
    QFont fBold;
    std::vector<Column> fColumns;
    QPainter *fPainter = nullptr;
    QPdfWriter *fWriter = nullptr;
    int fPageCount = 0;
    int fPageNumber = 1;
    qreal fY = 0;
};

} // namespace

bool SaveCueSheetAsPdf(const CueSheet &sheet, const QString &path, QString *reason)
{
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        *reason = QStringLiteral("Für die PDF-Ausgabe fehlt die grafische Qt-Anwendung");
        return false;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        *reason = file.errorString();
        return false;
    }
    {
        QPdfWriter writer(&file);
        writer.setResolution(kResolution);
        writer.setTitle(QStringLiteral("Musikfolge \u2013 %1").arg(sheet.production));
        writer.setCreator(QStringLiteral("Tarvello"));
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape,
                                         QMarginsF(kMargin, kMargin, kMargin, kMargin), QPageLayout::Point));
        const QRectF page(QPointF(0, 0), writer.pageLayout().paintRectPoints().size());
        Renderer renderer(sheet, writer, page);
        const int pages = renderer.run(nullptr, nullptr, 0);
        QPainter painter;
        if (!painter.begin(&writer)) {
            *reason = QStringLiteral("PDF kann nicht angelegt werden");
            file.cancelWriting();
            return false;
        }
        renderer.run(&painter, &writer, pages);
        painter.end();
    }
    if (!file.commit()) {
        *reason = file.errorString();
        return false;
    }
    return true;
}

} // namespace tarvello
