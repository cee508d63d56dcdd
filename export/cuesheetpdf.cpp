#include "export/cuesheetexport.h"

#include "cuesheet/csvrows.h"
#include "cuesheet/productionheader.h"
#include "cuesheet/workfields.h"
#include "export/cuesheetpdfcells.h"
#include "export/pdffonts.h"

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
const qreal kMargin = 28; // about 10 mm
const qreal kFooter = 18; // the page-number line
const qreal kPad = 2.5;   // inside each cell

struct Column
{
    QString caption;
    qreal weight; ///< 0: as wide as its widest text; else a share of the space left
    qreal width = 0;
    qreal x = 0; ///< from the page's left edge
};

/// Lays out and paints the sheet. It runs twice: once without a painter to count the pages, then to
/// paint them with "Seite N von M".
class Renderer
{
public:
    Renderer(const CueSheet &sheet, const PdfFonts &fonts, QPaintDevice &device, QRectF page)
        : fSheet(sheet), fFamilies(fonts.families), fDevice(device), fPage(page), fBody(font(8)),
          fBold(font(8, true))
    {
        for (const CueSheetRow &row : fSheet.rows)
            fRows.push_back(CueTextsForPdf(row));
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
        notMusic();
        warnings();
        footer();
        return fPageNumber;
    }

private:
    QFont font(qreal points, bool bold = false) const
    {
        // The bundled face first; system faces follow for the characters it lacks (PdfFontsFor).
        QFont f;
        f.setFamilies(fFamilies);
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
        qreal height = 0;
        for (const QString &paragraph : PdfParagraphs(text)) {
            QTextLayout layout(paragraph, f, &fDevice);
            layout.setTextOption(PdfParagraphOption(paragraph));
            layout.beginLayout();
            for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
                line.setLineWidth(std::max<qreal>(width, 1));
                line.setPosition(QPointF(0, height));
                height += line.height();
            }
            layout.endLayout();
            if (painter)
                layout.draw(painter, topLeft);
        }
        return text.isEmpty() ? QFontMetricsF(f, &fDevice).height() : height;
    }

    /// The width text takes on one line (the widest line where it holds line breaks), measured with the
    /// same layout that paints it.
    qreal naturalWidth(const QString &text, const QFont &f) const
    {
        qreal widest = 0;
        for (const QString &paragraph : PdfParagraphs(text)) {
            QTextLayout layout(paragraph, f, &fDevice);
            layout.setTextOption(PdfParagraphOption(paragraph));
            layout.beginLayout();
            for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
                line.setLineWidth(1e6);
                widest = std::max(widest, line.naturalTextWidth());
            }
            layout.endLayout();
        }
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
        const QStringList captions = PdfColumnCaptions();
        const qreal weights[] = {0, 3, 0, 2, 0, 0, 0, 0, 0, 0, 0};
        const QStringList workCaptions = CueSheetWorkCaptions();
        std::vector<qreal> least; // what a column keeps before anything shrinks in proportion
        qreal shares = 0;
        for (int c = 0; c < captions.size(); ++c) {
            Column column{captions[c], c < int(std::size(weights)) ? weights[c] : 0};
            const qreal pads = 2 * kPad + 1;
            if (column.weight == 0) {
                qreal widest = naturalWidth(column.caption, fBold);
                for (const PdfCueTexts &row : fRows) {
                    if (!IsPdfHolderColumn(c))
                        widest = std::max(widest, naturalWidth(row.cells.value(c), fBody));
                    for (const QStringList &holder : row.holders) {
                        if (IsPdfHolderColumn(c))
                            widest = std::max(widest, naturalWidth(holder.value(c - kRole), fBody));
                    }
                }
                // The totals per work share the first and the last column: count and length.
                if (c == 0 || c == captions.size() - 1) {
                    widest = std::max(widest, naturalWidth(workCaptions[c == 0 ? 1 : 2], fBold));
                    for (const CueSheetWork &work : fSheet.works)
                        widest = std::max(
                            widest,
                            naturalWidth(c == 0 ? QString::number(work.cues) : work.lengthText(), fBody));
                    if (c != 0)
                        widest = std::max(widest, naturalWidth(TotalMusicLengthText(fSheet), fBold));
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
        qreal x = 0;
        for (Column &column : fColumns) {
            column.x = x;
            x += column.width;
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
                           QStringLiteral("Musikfolge \u2013 %1").arg(ExportCellText(fSheet.production)));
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
        QStringList filled;
        for (const QString &key : ProductionHeaderKeys()) {
            const QString value = ProductionHeaderValue(fSheet.header, key).trimmed();
            if (key != u"production" && !value.isEmpty())
                filled.append(ProductionHeaderCaption(key) + QStringLiteral(": ") + value);
        }
        if (!filled.isEmpty())
            paragraph(filled.join(QStringLiteral("   \u00B7   ")), fBody, 2);
        paragraph(QStringLiteral("EDL: %1").arg(fSheet.reels.join(QStringLiteral(", "))), fBody, 2);
        if (!fSheet.fps.isEmpty())
            paragraph(QStringLiteral("Bildrate: %1 fps").arg(fSheet.fps), fBody, 2);
        paragraph(
            QStringLiteral("Erstellt am %1")
                .arg(QLocale(QLocale::German).toString(QDate::currentDate(), QStringLiteral("dd.MM.yyyy"))),
            fBody, 10);
    }

    /// A text at a place in a row: x and width across the page, y below the row's top.
    struct Cell
    {
        qreal x;
        qreal width;
        qreal y;
        QString text;
    };

    qreal cellHeight(const Cell &cell, const QFont &f) const
    {
        return text(cell.text, f, cell.width - 2 * kPad);
    }

    /// One row of cells; rows taller than a page are cut at the page's foot.
    void row(const std::vector<Cell> &cells, qreal contentHeight, const QFont &f, const QColor &fill,
             const std::function<void()> &onNewPage)
    {
        const qreal height = std::min(contentHeight + 2 * kPad, bottom() - fPage.top() - 40);
        if (fY + height > bottom()) {
            newPage();
            onNewPage();
        }
        if (fPainter) {
            const qreal width = fPage.width();
            if (fill.isValid())
                fPainter->fillRect(QRectF(fPage.left(), fY, width, height), fill);
            fPainter->setPen(QPen(QColor(0xB0, 0xB8, 0xC0), 0.4));
            fPainter->drawLine(QPointF(fPage.left(), fY + height),
                               QPointF(fPage.left() + width, fY + height));
            fPainter->setPen(Qt::black);
            fPainter->setFont(f);
            const QRectF rowArea(fPage.left(), fY, width, height);
            for (const Cell &cell : cells) {
                const QRectF area(fPage.left() + cell.x + kPad, fY + kPad + cell.y, cell.width - 2 * kPad,
                                  height - 2 * kPad - cell.y);
                if (area.height() <= 0)
                    continue;
                fPainter->save();
                fPainter->setClipRect(area.adjusted(0, 0, 0, 1).intersected(rowArea));
                text(cell.text, f, area.width(), fPainter, area.topLeft());
                fPainter->restore();
            }
        }
        fY += height;
    }

    /// A plain row: one text per column.
    void plainRow(const std::vector<std::pair<qreal, QString>> &columns, const QFont &f, const QColor &fill,
                  const std::function<void()> &onNewPage)
    {
        std::vector<Cell> cells;
        qreal x = 0;
        qreal height = 0;
        for (const auto &[width, content] : columns) {
            cells.push_back({x, width, 0, content});
            height = std::max(height, cellHeight(cells.back(), f));
            x += width;
        }
        row(cells, height, f, fill, onNewPage);
    }

    void tableCaptions()
    {
        std::vector<std::pair<qreal, QString>> cells;
        for (const Column &column : fColumns)
            cells.emplace_back(column.width, column.caption);
        plainRow(cells, fBold, QColor(0xE8, 0xEC, 0xF0), [] {});
    }

    /// A cue: number, work, usage and times once; one line per rights holder in the holder columns.
    void cueRow(const CueSheetRow &cue, const PdfCueTexts &texts)
    {
        std::vector<Cell> cells;
        qreal height = 0;
        for (int c = 0; c < int(fColumns.size()); ++c) {
            if (IsPdfHolderColumn(c))
                continue;
            cells.push_back({fColumns[c].x, fColumns[c].width, 0, texts.cells.value(c)});
            height = std::max(height, cellHeight(cells.back(), fBody));
        }
        qreal y = 0;
        for (const QStringList &holder : texts.holders) {
            qreal line = 0;
            for (int c = kRole; c <= kShare; ++c) {
                cells.push_back({fColumns[c].x, fColumns[c].width, y, holder.value(c - kRole)});
                line = std::max(line, cellHeight(cells.back(), fBody));
            }
            y += line;
        }
        row(cells, std::max(height, y), fBody, cue.number % 2 == 0 ? QColor(0xF5, 0xF7, 0xF9) : QColor(),
            [this] { tableCaptions(); });
    }

    void table()
    {
        if (fY + 60 > bottom())
            newPage();
        tableCaptions();
        for (qsizetype r = 0; r < fSheet.rows.size(); ++r)
            cueRow(fSheet.rows[r], fRows[size_t(r)]);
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
        plainRow(workCells(captions[1], captions[0], captions[2]), fBold, QColor(0xE8, 0xEC, 0xF0), [] {});
    }

    void totals()
    {
        if (fY + 80 > bottom())
            newPage();
        paragraph(QStringLiteral("Summen je Werk"), font(11, true), 4);
        totalsCaptions();
        for (const CueSheetWork &work : fSheet.works)
            plainRow(workCells(QString::number(work.cues), PdfTotalTitle(work), work.lengthText()), fBody,
                     QColor(), [this] { totalsCaptions(); });
        plainRow(workCells(QString(), QStringLiteral("Musik gesamt"), TotalMusicLengthText(fSheet)), fBold,
                 QColor(0xE8, 0xEC, 0xF0), [] {});
        fY += 10;
    }

    /// The checks before filing, then what the codes mean.
    void warnings()
    {
        const QStringList lines = CueSheetWarnings(fSheet);
        if (!lines.isEmpty()) {
            paragraph(QStringLiteral("Hinweise vor der Einreichung"), font(11, true), 4);
            for (const QString &line : lines)
                paragraph(QStringLiteral("\u200E\u2022 ") + line, fBody,
                          1); // German sentences: left to right
            fY += 8;
        }
        paragraph(PdfCodesLegend(), font(7), 0);
    }

    /// The audio left off the sheet, one row per stretch: clip, EDL, in, out, length and why.
    void notMusic()
    {
        if (fSheet.notMusic.isEmpty())
            return;
        if (fY + 80 > bottom())
            newPage();
        paragraph(QStringLiteral("Nicht als Musik gef\u00FChrt"), font(11, true), 4);
        // The times as wide as the cue table's; clip, EDL and reason share the rest.
        const qreal rest =
            fPage.width() - fColumns[kIn].width - fColumns[kOut].width - fColumns[kLength].width;
        const qreal widths[] = {
            rest * 0.4, rest * 0.25, fColumns[kIn].width, fColumns[kOut].width, fColumns[kLength].width,
            rest * 0.35};
        const auto cells = [&](const QStringList &texts) {
            std::vector<std::pair<qreal, QString>> columns;
            for (qsizetype c = 0; c < texts.size(); ++c)
                columns.emplace_back(widths[c], texts[c]);
            return columns;
        };
        const auto captions = [&] {
            plainRow(cells(NotMusicCaptions()), fBold, QColor(0xE8, 0xEC, 0xF0), [] {});
        };
        captions();
        for (const NotMusicUse &use : fSheet.notMusic)
            plainRow(cells(NotMusicCells(use)), fBody, QColor(), captions);
        fY += 10;
    }

    const CueSheet &fSheet;
    QStringList fFamilies;
    std::vector<PdfCueTexts> fRows;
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
    return SaveCueSheetAsPdfWithWarnings(sheet, path, reason, nullptr);
}

bool SaveCueSheetAsPdfWithWarnings(const CueSheet &sheet, const QString &path, QString *reason,
                                   QStringList *warnings)
{
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        *reason = QStringLiteral("Für die PDF-Ausgabe fehlt die grafische Qt-Anwendung");
        return false;
    }
    const PdfFonts fonts = PdfFontsFor(QStringLiteral("DejaVu Sans"), PdfSheetTexts(sheet));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        *reason = file.errorString();
        return false;
    }
    {
        QPdfWriter writer(&file);
        writer.setResolution(kResolution);
        writer.setTitle(QStringLiteral("Musikfolge \u2013 %1").arg(ExportCellText(sheet.production)));
        writer.setCreator(QStringLiteral("Tarvello"));
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape,
                                         QMarginsF(kMargin, kMargin, kMargin, kMargin), QPageLayout::Point));
        const QRectF page(QPointF(0, 0), writer.pageLayout().paintRectPoints().size());
        Renderer renderer(sheet, fonts, writer, page);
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
    if (warnings && !fonts.missing.isEmpty())
        warnings->append(
            QStringLiteral(
                "Keine Schrift auf diesem System enth\u00E4lt diese Zeichen, sie fehlen im PDF: %1")
                .arg(fonts.missing));
    return true;
}

} // namespace tarvello
