// SPDX-License-Identifier: GPL-3.0-or-later
#include "OdtReader.h"

#include "LineBuilder.h"
#include "ListLabels.h"
#include "OfficeXml.h"

#include <QHash>
#include <QXmlStreamReader>

#include <array>
#include <vector>

namespace exercise {

namespace {

using officexml::attribute;
using officexml::number;

// Reads the text of an OpenDocument file into lines, with the labels of its lists.
// readOpenDocumentXml sends the styles part and then the content through one OpenDocumentReader,
// because labels in the body need the list styles gathered before it. Elements outside the body go
// to styleElement; those inside drive the LineBuilder and the stacks of open lists and items.
// m_open remembers what each element was taken for, so that its end undoes what its start did.
// isFlatOpenDocumentText stands apart and only looks at the root element.
constexpr QStringView OfficeNamespace = u"urn:oasis:names:tc:opendocument:xmlns:office:1.0";
constexpr QStringView StyleNamespace = u"urn:oasis:names:tc:opendocument:xmlns:style:1.0";
constexpr QStringView TextNamespace = u"urn:oasis:names:tc:opendocument:xmlns:text:1.0";
constexpr QStringView TableNamespace = u"urn:oasis:names:tc:opendocument:xmlns:table:1.0";
constexpr QStringView TextMimeType = u"application/vnd.oasis.opendocument.text";
constexpr int Levels = 10;
// More counted spaces than this in one element are taken as this many.
constexpr int MaxCountedSpaces = 1000;
// The flat file's root element is looked for this far.
constexpr qsizetype RootSearchSize = 64 * 1024;

// One level of a list style. A level left undefined gives no label of its own, but its default
// start and decimal style still serve when a deeper level shows its number.
struct LevelStyle
{
    bool defined = false;
    bool bullet = false;
    NumberStyle style = NumberStyle::Decimal;
    LetterRun letters = LetterRun::Counted;
    QString bulletChar;
    QString prefix;
    QString suffix;
    QString followedBy = QStringLiteral("\t");
    int start = 1;
    int displayLevels = 1;
};

using ListStyle = std::array<LevelStyle, Levels>;

// The numbers of one outermost list and all lists nested in it, a slot for each level. A value
// counts only while started is set; otherwise the next item at that level begins from the start
// value.
struct Counters
{
    std::array<int, Levels> values{};
    std::array<bool, Levels> started{};
};

NumberStyle numberStyle(QStringView format)
{
    if (format.isEmpty())
        return NumberStyle::None;
    if (format == u"a")
        return NumberStyle::LowerLetter;
    if (format == u"A")
        return NumberStyle::UpperLetter;
    if (format == u"i")
        return NumberStyle::LowerRoman;
    if (format == u"I")
        return NumberStyle::UpperRoman;
    // Any other format, "1" included, is written in decimal.
    return NumberStyle::Decimal;
}

QString followedByText(QStringView value)
{
    if (value == u"space")
        return QStringLiteral(" ");
    if (value == u"nothing")
        return {};
    return QStringLiteral("\t");
}

enum class Tag : quint8 { Container, Paragraph, List, ListItem, Table, Row, ListStyle, LevelStyle, Body };

struct OpenList
{
    QString style;
};

// labelPending holds from the start of an item until its first direct paragraph takes the label or
// a nested list begins.
struct OpenItem
{
    bool labelPending = false;
};

bool isSkippedText(QStringView name)
{
    // The number element carries a ready-made label, which could show twice beside the one
    // computed here. The "-source" names are the templates of indexes, not their text.
    return name == u"note" || name == u"tracked-changes" || name == u"ruby-text" || name == u"number"
           || name == u"sequence-decls" || name == u"variable-decls" || name == u"user-field-decls"
           || name == u"dde-connection-decls" || name == u"index-title-template" || name.endsWith(u"-source");
}

bool isSkippedOffice(QStringView name)
{
    return name == u"meta" || name == u"settings" || name == u"scripts" || name == u"font-face-decls"
           || name == u"master-styles" || name == u"annotation" || name == u"forms" || name == u"event-listeners";
}

bool isOdfNamespace(QStringView ns)
{
    return ns.startsWith(u"urn:oasis:names:tc:opendocument:xmlns:");
}

// Walks one part at a time. The position within a part (m_open, m_skipDepth, m_bodyDepth) is reset
// by readPart, while list styles, counters and lines carry over to the next part. m_open has one
// tag for each open element that is not skipped, and m_lists and m_items grow and shrink with the
// List and ListItem tags on it.
class OpenDocumentReader
{
public:
    explicit OpenDocumentReader(qsizetype xmlBytes)
        : m_lines(LineBuilder::limitFor(xmlBytes))
    {}

    // Styles and, where there is one, the body: both parts go through here.
    outcome::Result<> readPart(const QByteArray &data);
    QStringList lines() { return m_lines.takeLines(); }
    bool hadBody() const { return m_sawBody; }

private:
    void startElement();
    void endElement();
    Tag styleElement(QStringView ns, QStringView name);
    void characters(QStringView text);
    void flushSpace();
    void startParagraph();
    void startList();
    void startListItem();
    QString label(int level) const;

    // The part being read.
    QXmlStreamReader *m_xml = nullptr;
    LineBuilder m_lines;
    std::vector<Tag> m_open;
    // Open elements from the skipped one down, itself included; zero while content is being read.
    int m_skipDepth = 0;
    bool m_sawBody = false;
    int m_bodyDepth = 0;

    QHash<QString, ListStyle> m_listStyles;
    bool m_inListStyle = false;
    QString m_styleName;
    // Index of the level being defined, -1 outside one.
    int m_styleLevel = -1;

    std::vector<OpenList> m_lists;
    std::vector<OpenItem> m_items;
    Counters m_counters;
    // The numbers with which the last outermost list of each style ended, for a later list that
    // continues them.
    QHash<QString, Counters> m_countersByStyle;

    // Paragraphs can lie inside one another; only the outermost starts and ends a line.
    int m_paragraphDepth = 0;
    bool m_paragraphHasText = false;
    // Whitespace met but not yet written: it is dropped if the paragraph ends before more text
    // comes.
    bool m_pendingSpace = false;
};

outcome::Result<> OpenDocumentReader::readPart(const QByteArray &data)
{
    officexml::XmlPart part(data);
    QXmlStreamReader &xml = part.reader();
    // Points at a reader owned by the local part, so it must be cleared on every way out.
    m_xml = &xml;
    m_open.clear();
    m_skipDepth = 0;
    m_bodyDepth = 0;
    while (!part.atEnd()) {
        switch (part.next()) {
        case QXmlStreamReader::StartElement:
            startElement();
            break;
        case QXmlStreamReader::EndElement:
            endElement();
            break;
        case QXmlStreamReader::Characters:
            // Text outside a paragraph, such as the indentation between elements, is no content.
            if (!m_skipDepth && m_paragraphDepth)
                characters(xml.text());
            break;
        default:
            break;
        }
        // Checked after every event, so a document that expands is refused as soon as it passes
        // the limit rather than after it has been read through.
        if (m_lines.overflowed()) {
            m_xml = nullptr;
            return outcome::Result<>::failed(officexml::tooLarge());
        }
    }
    m_xml = nullptr;
    if (xml.hasError())
        return outcome::Result<>::failed(officexml::brokenXml());
    return outcome::Result<>::done();
}

void OpenDocumentReader::startElement()
{
    // Skipped elements are only counted and never reach m_open; endElement has to count them back
    // the same way before it touches the stack.
    if (m_skipDepth) {
        ++m_skipDepth;
        return;
    }
    const QStringView ns = m_xml->namespaceUri();
    const QStringView name = m_xml->name();
    const bool inBody = m_bodyDepth > 0;
    // In the body, drawings, frames, forms and the like hold no paragraph text of their own.
    const bool foreignInBody = inBody && isOdfNamespace(ns) && ns != OfficeNamespace && ns != TextNamespace
                               && ns != TableNamespace && ns != StyleNamespace;
    // Elements of namespaces outside OpenDocument are not foreign in this sense: they pass as
    // containers, and text inside them is kept.
    if ((ns == OfficeNamespace && isSkippedOffice(name)) || (ns == TextNamespace && isSkippedText(name))
        || (ns == TableNamespace && (name == u"table-columns" || name == u"table-column")) || foreignInBody) {
        m_skipDepth = 1;
        return;
    }

    Tag tag = Tag::Container;
    if (!inBody) {
        if (ns == OfficeNamespace && name == u"text") {
            tag = Tag::Body;
            m_sawBody = true;
            ++m_bodyDepth;
        } else {
            tag = styleElement(ns, name);
        }
        // Each element that is not skipped pushes exactly one tag, here or at the end of the
        // method; endElement relies on that to pop the right one.
        m_open.push_back(tag);
        return;
    }
    if (ns == TextNamespace) {
        if (name == u"p" || name == u"h") {
            tag = Tag::Paragraph;
            startParagraph();
        } else if (name == u"s") {
            if (m_paragraphDepth) {
                // A collapsed space still owed comes before the counted ones: "a " followed by two
                // counted spaces and "b" gives three spaces between the letters.
                flushSpace();
                // An element without a count stands for one space.
                const int count = qBound(0, number(attribute(*m_xml, TextNamespace, u"c"), 1), MaxCountedSpaces);
                m_lines.appendSpaces(count);
                m_paragraphHasText = true;
            }
        } else if (name == u"tab") {
            if (m_paragraphDepth) {
                flushSpace();
                m_lines.append(u'\t');
                m_paragraphHasText = true;
            }
        } else if (name == u"line-break") {
            if (m_paragraphDepth) {
                // A space owed before a break would only trail at the end of the line.
                m_pendingSpace = false;
                m_lines.endParagraph();
            }
        } else if (name == u"list") {
            tag = Tag::List;
            startList();
        } else if (name == u"list-item" || name == u"list-header") {
            tag = Tag::ListItem;
            // A header takes no number and no label, but needs its entry in m_items because its
            // end pops one.
            if (name == u"list-item")
                startListItem();
            else
                m_items.push_back({false});
        }
    } else if (ns == TableNamespace) {
        if (name == u"table") {
            tag = Tag::Table;
            m_lines.beginTable();
        } else if (name == u"table-row") {
            tag = Tag::Row;
        }
    }
    m_open.push_back(tag);
}

void OpenDocumentReader::endElement()
{
    if (m_skipDepth) {
        --m_skipDepth;
        return;
    }
    if (m_open.empty())
        return;
    const Tag tag = m_open.back();
    m_open.pop_back();
    switch (tag) {
    case Tag::Paragraph:
        if (--m_paragraphDepth == 0) {
            m_pendingSpace = false;
            m_lines.endParagraph();
        }
        break;
    case Tag::List:
        // The counters cover all levels at once, so they are stored only when the outermost list
        // ends.
        if (m_lists.size() == 1)
            m_countersByStyle[m_lists.back().style] = m_counters;
        m_lists.pop_back();
        break;
    case Tag::ListItem:
        m_items.pop_back();
        break;
    case Tag::Table:
        m_lines.endTable();
        break;
    case Tag::Row:
        m_lines.endRow();
        break;
    case Tag::ListStyle:
        m_inListStyle = false;
        break;
    case Tag::LevelStyle:
        m_styleLevel = -1;
        break;
    case Tag::Body:
        --m_bodyDepth;
        break;
    case Tag::Container:
        break;
    }
}

Tag OpenDocumentReader::styleElement(QStringView ns, QStringView name)
{
    if (ns == TextNamespace && name == u"list-style") {
        m_styleName = attribute(*m_xml, StyleNamespace, u"name").toString();
        // A style read again under the same name starts empty, so one in the content replaces its
        // namesake from the styles part.
        m_listStyles[m_styleName] = ListStyle{};
        m_inListStyle = true;
        return Tag::ListStyle;
    }
    if (!m_inListStyle)
        return Tag::Container;
    if (ns == TextNamespace && name.startsWith(u"list-level-style-")) {
        const int level = number(attribute(*m_xml, TextNamespace, u"level"), 0);
        // A level out of range gets no slot and leaves m_styleLevel at -1, so an alignment element
        // inside it changes nothing.
        if (level < 1 || level > Levels)
            return Tag::Container;
        m_styleLevel = level - 1;
        LevelStyle &style = m_listStyles[m_styleName][std::size_t(m_styleLevel)];
        style = LevelStyle{};
        style.defined = true;
        style.prefix = attribute(*m_xml, StyleNamespace, u"num-prefix").toString();
        style.suffix = attribute(*m_xml, StyleNamespace, u"num-suffix").toString();
        if (name == u"list-level-style-bullet") {
            style.bullet = true;
            style.bulletChar = bulletText(attribute(*m_xml, TextNamespace, u"bullet-char").toString());
        } else if (name == u"list-level-style-number") {
            style.style = numberStyle(attribute(*m_xml, StyleNamespace, u"num-format"));
            style.start = boundedStart(number(attribute(*m_xml, TextNamespace, u"start-value"), 1));
            // A level can show at most itself and those above it. For level 3, index 2, the bound
            // of 3 makes label start at 2 - 3 + 1 = 0, never below the array.
            style.displayLevels = qBound(1, number(attribute(*m_xml, TextNamespace, u"display-levels"), 1), level);
            if (attribute(*m_xml, StyleNamespace, u"num-letter-sync") == u"true")
                style.letters = LetterRun::Repeated;
        } else {
            // A picture as the bullet: nothing to show as text.
            style.defined = false;
        }
        return Tag::LevelStyle;
    }
    // Comes inside the level's element, so the level has already been reset and its followedBy can
    // be set here.
    if (m_styleLevel >= 0 && ns == StyleNamespace && name == u"list-level-label-alignment") {
        LevelStyle &style = m_listStyles[m_styleName][std::size_t(m_styleLevel)];
        style.followedBy = followedByText(attribute(*m_xml, TextNamespace, u"label-followed-by"));
    }
    return Tag::Container;
}

void OpenDocumentReader::startParagraph()
{
    if (m_paragraphDepth++)
        return;
    m_paragraphHasText = false;
    m_pendingSpace = false;
    // Only a paragraph directly in the item takes the label. The paragraph's own tag is pushed
    // after this call, so the back of m_open is still its parent.
    if (m_items.empty() || !m_items.back().labelPending || m_open.empty() || m_open.back() != Tag::ListItem)
        return;
    m_items.back().labelPending = false;
    const QString text = label(int(m_lists.size()) - 1);
    if (text.isEmpty())
        return;
    m_lines.append(text);
    m_paragraphHasText = true;
}

void OpenDocumentReader::startList()
{
    QString style = attribute(*m_xml, TextNamespace, u"style-name").toString();
    // A nested list without a style name is numbered by the style of the list around it.
    if (style.isEmpty() && !m_lists.empty())
        style = m_lists.back().style;
    // An item that opens with a nested list gives up its label, so the line shows the inner item's
    // alone and no later paragraph of the outer item receives it.
    if (!m_items.empty())
        m_items.back().labelPending = false;
    // Nested lists share the counters of the outermost one, so only that one resets them. A
    // continuing list takes up the numbers last stored for its style, or starts afresh if there
    // are none.
    if (m_lists.empty()) {
        const bool continues = attribute(*m_xml, TextNamespace, u"continue-numbering") == u"true"
                               || !attribute(*m_xml, TextNamespace, u"continue-list").isEmpty();
        m_counters = continues ? m_countersByStyle.value(style) : Counters{};
    }
    m_lists.push_back({style});
}

void OpenDocumentReader::startListItem()
{
    // Pushed before the depth check, since the end of the item pops an entry however deep the list
    // is.
    m_items.push_back({true});
    const int level = int(m_lists.size()) - 1;
    if (level < 0 || level >= Levels)
        return;
    const auto at = std::size_t(level);
    const int startValue = number(attribute(*m_xml, TextNamespace, u"start-value"), -1);
    // A number given on the item wins; otherwise a started level counts on, and the first item of
    // a level takes the style's start, or 1 for an unknown style.
    if (startValue >= 0) {
        m_counters.values[at] = boundedStart(startValue);
    } else if (m_counters.started[at]) {
        m_counters.values[at] = nextNumber(m_counters.values[at]);
    } else {
        const auto style = m_listStyles.constFind(m_lists.back().style);
        m_counters.values[at] = style != m_listStyles.constEnd() ? (*style)[at].start : 1;
    }
    m_counters.started[at] = true;
    // Moving on at one level restarts those below it: after 1, 1.1, 1.2 and 2 the next nested item
    // is 2.1.
    for (std::size_t deeper = at + 1; deeper < std::size_t(Levels); ++deeper)
        m_counters.started[deeper] = false;
}

QString OpenDocumentReader::label(int level) const
{
    if (level < 0 || level >= Levels)
        return {};
    const auto style = m_listStyles.constFind(m_lists.back().style);
    if (style == m_listStyles.constEnd())
        return {};
    const LevelStyle &format = (*style)[std::size_t(level)];
    if (!format.defined)
        return {};
    QString text;
    // A bullet is its character alone: the prefix and suffix belong to numbers.
    if (format.bullet) {
        appendToLabel(text, format.bulletChar);
        return text.isEmpty() ? text : text + format.followedBy;
    }
    bool room = appendToLabel(text, format.prefix);
    bool numbered = false;
    // At index 2 with two levels shown, the loop covers indexes 1 and 2: counters 3 and 4 with the
    // suffix "." give "3.4.". It stops as soon as the label is full.
    for (int shown = level - format.displayLevels + 1; room && shown <= level; ++shown) {
        const LevelStyle &shownFormat = (*style)[std::size_t(shown)];
        // A list may open straight at a deeper level; the levels above it then show their start
        // numbers.
        const int value = m_counters.started[std::size_t(shown)] ? m_counters.values[std::size_t(shown)]
                                                                 : shownFormat.start;
        const QString number = formatNumber(value, shownFormat.style, shownFormat.letters);
        // A level without a number is passed over along with its dot: 1, nothing and 3 give "1.3".
        if (number.isEmpty())
            continue;
        if (numbered)
            room = appendToLabel(text, u".");
        numbered = true;
        room = room && appendToLabel(text, number);
    }
    if (room)
        appendToLabel(text, format.suffix);
    // An empty label gets no tab or space either. What follows the label is not counted toward
    // MaxLabelLength.
    return text.isEmpty() ? text : text + format.followedBy;
}

void OpenDocumentReader::flushSpace()
{
    // Whoever is about to append paragraph text calls this first; a space never followed by text
    // is thus never written.
    if (!m_pendingSpace)
        return;
    m_pendingSpace = false;
    m_lines.append(u' ');
}

// Whitespace in a paragraph collapses to one space, none at its start or end.
void OpenDocumentReader::characters(QStringView text)
{
    qsizetype runStart = 0;
    // Runs one step past the end so that the last word is closed like the others: "  ab  cd "
    // gives "ab cd" with a space owed. That state lives in the members, so whitespace split
    // between two pieces of text also collapses to one space.
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i < text.size() && !officexml::isXmlSpace(text.at(i)))
            continue;
        if (i > runStart) {
            flushSpace();
            m_lines.append(text.sliced(runStart, i - runStart));
            m_paragraphHasText = true;
        }
        if (i < text.size() && m_paragraphHasText)
            m_pendingSpace = true;
        runStart = i + 1;
    }
}

} // namespace

outcome::Result<QStringList> readOpenDocumentXml(const QByteArray &content, const QByteArray &styles)
{
    // The limit is for both parts together, as one LineBuilder counts across them.
    OpenDocumentReader reader(content.size() + styles.size());
    if (!styles.isEmpty()) {
        if (const outcome::Result<> read = reader.readPart(styles); !read)
            return read.failedAs<QStringList>();
    }
    if (const outcome::Result<> read = reader.readPart(content); !read)
        return read.failedAs<QStringList>();
    // A body without text gives an empty list and succeeds; a document with no body at all is an
    // error.
    if (!reader.hadBody())
        return outcome::Result<QStringList>::failed(officexml::missingText());
    return reader.lines();
}

bool isFlatOpenDocumentText(const QByteArray &data)
{
    // Most exercises are plain text: they are told apart without an XML reader.
    qsizetype start = data.startsWith("\xef\xbb\xbf") ? 3 : 0;
    while (start < data.size() && officexml::isXmlSpace(QChar(char16_t(uchar(data.at(start))))))
        ++start;
    if (start == data.size() || data.at(start) != '<')
        return false;
    // Uses the caller's bytes without copying them, which holds because data outlives xml. Cutting
    // the data short does no harm past the root's start tag; a root not complete within that range
    // ends the loop with an error and the answer is false.
    QXmlStreamReader xml(QByteArray::fromRawData(data.constData(), qMin(data.size(), RootSearchSize)));
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            return xml.namespaceUri() == OfficeNamespace && xml.name() == u"document"
                   && attribute(xml, OfficeNamespace, u"mimetype") == TextMimeType;
        }
        // A document type declaration precedes the root, so such data is turned down before the
        // root is looked at.
        if (token == QXmlStreamReader::DTD)
            return false;
    }
    return false;
}

} // namespace exercise
