// SPDX-License-Identifier: GPL-3.0-or-later
#include "DocxReader.h"

#include "LineBuilder.h"
#include "ListLabels.h"
#include "OfficeXml.h"

#include <QHash>
#include <QSet>
#include <QXmlStreamReader>

#include <array>
#include <vector>

namespace exercise {

namespace {

using officexml::attribute;
using officexml::number;

// Turns the XML parts of a Word document into lines of plain text with the list labels written
// out. The list definitions and paragraph styles are loaded into a WordLists first; then
// WordBodyReader streams through the document part and hands text, breaks and tables to a
// LineBuilder. At the end of a paragraph's properties it asks WordLists for the label, which moves
// that list's counters on, so paragraphs have to be read once and in document order. Broken XML in
// one of the parts, or too much output, fails the whole reading instead of giving part of the
// text.
constexpr QStringView WordNamespace = u"http://schemas.openxmlformats.org/wordprocessingml/2006/main";
constexpr QStringView StrictWordNamespace = u"http://purl.oclc.org/ooxml/wordprocessingml/main";
constexpr QStringView XmlNamespace = u"http://www.w3.org/XML/1998/namespace";
constexpr QStringView CompatibilityNamespace = u"http://schemas.openxmlformats.org/markup-compatibility/2006";
// Levels count from 0 to 8 in ilvl, while label patterns name the same ones %1 to %9.
constexpr int Levels = 9;
// A chain of styles each based on the next ends here, loops included.
constexpr int MaxStyleChain = 32;

// The transitional and the strict form of the format differ in namespace, and both are accepted.
bool isWord(QStringView ns)
{
    return ns == WordNamespace || ns == StrictWordNamespace;
}

// Looks for val in the element's own namespace, so it works for both forms of the format.
QStringView value(const QXmlStreamReader &xml)
{
    return attribute(xml, xml.namespaceUri(), u"val");
}

// One level's format. The array of an abstract list has all nine slots, so defined tells a level
// the file describes from an untouched slot; the other defaults hold where a lvl leaves an element
// out.
struct Level
{
    bool defined = false;
    NumberStyle style = NumberStyle::Decimal;
    bool bullet = false;
    QString text;
    int start = 1;
    QString suffix = QStringLiteral("\t");
};

// A list that paragraphs refer to: the formats come from its abstract list, and only the start
// numbers can be its own.
struct Numbering
{
    int abstractId = -1;
    // -1 marks a level without an override, as label() takes values from 0 up.
    std::array<int, Levels> startOverride;
    Numbering() { startOverride.fill(-1); }
};

// A value means something only while its started flag is set, so clearing the flag is enough to
// make a level begin anew.
struct Counters
{
    std::array<int, Levels> values{};
    std::array<bool, Levels> started{};
};

// -1 means the style says nothing and the style it is based on is asked. A numberingId of 0 is an
// answer of its own: no list.
struct ParagraphStyle
{
    QString basedOn;
    int numberingId = -1;
    int level = -1;
};

// Sets bullet on every call, so a repeated numFmt leaves no old flag behind. Bullets and "none"
// both give NumberStyle::None; only the flag tells them apart.
NumberStyle numberStyle(QStringView format, bool &bullet)
{
    bullet = format == u"bullet";
    if (format == u"decimalZero")
        return NumberStyle::DecimalZero;
    if (format == u"lowerLetter")
        return NumberStyle::LowerLetter;
    if (format == u"upperLetter")
        return NumberStyle::UpperLetter;
    if (format == u"lowerRoman")
        return NumberStyle::LowerRoman;
    if (format == u"upperRoman")
        return NumberStyle::UpperRoman;
    if (format == u"none" || bullet)
        return NumberStyle::None;
    // Word's other formats (ordinals, numbers in words, other scripts) read as decimal numbers.
    return NumberStyle::Decimal;
}

// A tab is the answer for "tab" and for unknown values alike.
QString suffixText(QStringView suffix)
{
    if (suffix == u"space")
        return QStringLiteral(" ");
    if (suffix == u"nothing")
        return {};
    return QStringLiteral("\t");
}

// Lists, their levels and the paragraph styles that number their paragraphs, with the
// counters of each list as the document goes on.
class WordLists
{
public:
    outcome::Result<> readNumbering(const QByteArray &xml);
    outcome::Result<> readStyles(const QByteArray &xml);

    // The label of a paragraph of this list and level, the counters moved on.
    QString label(int numberingId, int level);
    // The list and level a paragraph style gives, through the styles it is based on.
    bool styleNumbering(const QString &styleId, int &numberingId, int &level) const;

private:
    const Level *levelOf(const Numbering &numbering, int level) const;

    QHash<int, std::array<Level, Levels>> m_abstract;
    QHash<int, Numbering> m_numberings;
    // Keyed by the list's own id, so two lists sharing an abstract list count apart.
    QHash<int, Counters> m_counters;
    QHash<QString, ParagraphStyle> m_styles;
};

// Keeps the ids of the enclosing elements in local variables, where -1 means outside such an
// element or an id that is not usable; its children are then ignored. An empty part is a document
// without lists and succeeds.
outcome::Result<> WordLists::readNumbering(const QByteArray &data)
{
    if (data.isEmpty())
        return outcome::Result<>::done();
    officexml::XmlPart part(data);
    QXmlStreamReader &xml = part.reader();
    int abstractId = -1;
    int numberingId = -1;
    int level = -1;
    int overrideLevel = -1;
    int skipDepth = 0;
    while (!part.atEnd()) {
        const QXmlStreamReader::TokenType token = part.next();
        if (token == QXmlStreamReader::EndElement) {
            if (skipDepth) {
                --skipDepth;
                continue;
            }
            const QStringView name = xml.name();
            if (name == u"abstractNum")
                abstractId = -1;
            else if (name == u"num")
                numberingId = -1;
            else if (name == u"lvl")
                level = -1;
            else if (name == u"lvlOverride")
                overrideLevel = -1;
            continue;
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
        if (skipDepth) {
            ++skipDepth;
            continue;
        }
        const QStringView ns = xml.namespaceUri();
        const QStringView name = xml.name();
        // Newer formats come with an older one to fall back on; the older one is read.
        if (ns == CompatibilityNamespace && name == u"Choice") {
            // The depth counts Choice itself: a child raises it to 2, the child's end lowers it to
            // 1, and the end of Choice brings it to 0, where reading goes on.
            skipDepth = 1;
            continue;
        }
        if (!isWord(ns))
            continue;
        if (name == u"abstractNum") {
            abstractId = number(attribute(xml, ns, u"abstractNumId"), -1);
            if (abstractId >= 0)
                m_abstract[abstractId];
        } else if (name == u"num") {
            numberingId = number(attribute(xml, ns, u"numId"), -1);
            // Creates the entry even if nothing more follows; its abstractId of -1 matches no
            // abstract list, so its labels are empty.
            if (numberingId >= 0)
                m_numberings[numberingId];
        } else if (name == u"lvl" && abstractId >= 0 && numberingId < 0) {
            level = number(attribute(xml, ns, u"ilvl"), -1);
            // An ilvl outside 0 to 8 must not index the array; with level back at -1 the children
            // of this lvl are passed over.
            if (level >= 0 && level < Levels)
                m_abstract[abstractId][std::size_t(level)].defined = true;
            else
                level = -1;
        } else if (name == u"lvlOverride" && numberingId >= 0) {
            overrideLevel = number(attribute(xml, ns, u"ilvl"), -1);
        } else if (name == u"abstractNumId" && numberingId >= 0) {
            m_numberings[numberingId].abstractId = number(value(xml), -1);
        } else if (name == u"startOverride" && numberingId >= 0 && overrideLevel >= 0 && overrideLevel < Levels) {
            // Stored with the list and not in the abstract list, which other lists may share.
            m_numberings[numberingId].startOverride[std::size_t(overrideLevel)] = boundedStart(number(value(xml), 1));
        } else if (level >= 0 && abstractId >= 0) {
            Level &target = m_abstract[abstractId][std::size_t(level)];
            if (name == u"start")
                target.start = boundedStart(number(value(xml), 1));
            else if (name == u"numFmt")
                target.style = numberStyle(value(xml), target.bullet);
            else if (name == u"lvlText")
                target.text = value(xml).toString();
            else if (name == u"suff")
                target.suffix = suffixText(value(xml));
        }
    }
    // Entries stored before the error remain, but readWordXml gives up on this failure and drops
    // the whole WordLists.
    if (xml.hasError())
        return outcome::Result<>::failed(officexml::brokenXml());
    return outcome::Result<>::done();
}

outcome::Result<> WordLists::readStyles(const QByteArray &data)
{
    if (data.isEmpty())
        return outcome::Result<>::done();
    officexml::XmlPart part(data);
    QXmlStreamReader &xml = part.reader();
    QString styleId;
    bool inParagraphProperties = false;
    while (!part.atEnd()) {
        const QXmlStreamReader::TokenType token = part.next();
        if (token == QXmlStreamReader::EndElement) {
            if (xml.name() == u"style")
                styleId.clear();
            else if (xml.name() == u"pPr")
                inParagraphProperties = false;
            continue;
        }
        if (token != QXmlStreamReader::StartElement || !isWord(xml.namespaceUri()))
            continue;
        const QStringView ns = xml.namespaceUri();
        const QStringView name = xml.name();
        if (name == u"style") {
            // Styles of other types leave styleId empty, which makes the branches below pass over
            // their content.
            styleId = attribute(xml, ns, u"type") == u"paragraph" ? attribute(xml, ns, u"styleId").toString()
                                                                  : QString();
            if (!styleId.isEmpty())
                m_styles[styleId];
        } else if (styleId.isEmpty()) {
            continue;
        } else if (name == u"basedOn") {
            m_styles[styleId].basedOn = value(xml).toString();
        } else if (name == u"pPr") {
            inParagraphProperties = true;
        } else if (inParagraphProperties && name == u"numId") {
            m_styles[styleId].numberingId = number(value(xml), -1);
        } else if (inParagraphProperties && name == u"ilvl") {
            m_styles[styleId].level = number(value(xml), -1);
        }
    }
    if (xml.hasError())
        return outcome::Result<>::failed(officexml::brokenXml());
    return outcome::Result<>::done();
}

// Climbs from the style to its bases until one names a list. A level the caller already has is
// kept, otherwise the nearest style with one gives it: if style A has ilvl 1 and its base B has
// numId 5 and ilvl 0, the result is list 5, level 1. A numId of 0 also ends the search with true,
// so a style can switch off the list of its base; the caller then writes no label.
bool WordLists::styleNumbering(const QString &styleId, int &numberingId, int &level) const
{
    QString id = styleId;
    for (int step = 0; step < MaxStyleChain && !id.isEmpty(); ++step) {
        const auto style = m_styles.constFind(id);
        if (style == m_styles.constEnd())
            return false;
        if (level < 0 && style->level >= 0)
            level = style->level;
        if (style->numberingId >= 0) {
            numberingId = style->numberingId;
            return true;
        }
        id = style->basedOn;
    }
    return false;
}

// The level must be within 0 to 8, as it is not checked here. The pointer leads into m_abstract
// and holds until that hash changes; label() changes only m_counters.
const Level *WordLists::levelOf(const Numbering &numbering, int level) const
{
    const auto abstract = m_abstract.constFind(numbering.abstractId);
    if (abstract == m_abstract.constEnd() || !(*abstract)[std::size_t(level)].defined)
        return nullptr;
    return &(*abstract)[std::size_t(level)];
}

// An unknown list or level gives an empty label and leaves the counters alone. Otherwise the
// level's counter moves first and the pattern is filled in after: with decimal levels, level 0
// standing at 2 and a first paragraph on level 1, the pattern "%1.%2" gives "2.1" and the suffix.
QString WordLists::label(int numberingId, int level)
{
    const auto numbering = m_numberings.constFind(numberingId);
    if (numbering == m_numberings.constEnd() || level < 0 || level >= Levels)
        return {};
    const Level *format = levelOf(*numbering, level);
    if (!format)
        return {};
    // The list's own override comes before the abstract level's start; a level that is not defined
    // starts at 1.
    const auto startOf = [&](int at) {
        const int override = numbering->startOverride[std::size_t(at)];
        if (override >= 0)
            return override;
        const Level *other = levelOf(*numbering, at);
        return other ? other->start : 1;
    };

    Counters &counters = m_counters[numberingId];
    const auto at = std::size_t(level);
    counters.values[at] = counters.started[at] ? nextNumber(counters.values[at]) : startOf(level);
    counters.started[at] = true;
    // A paragraph makes all deeper levels start over: after 1, 1.1 and 1.2 the next paragraph on
    // level 0 is 2, and the one below it is 2.1, not 2.3.
    for (std::size_t deeper = at + 1; deeper < std::size_t(Levels); ++deeper)
        counters.started[deeper] = false;

    QString text;
    if (format->bullet) {
        appendToLabel(text, bulletText(format->text));
        return text + format->suffix;
    }
    const QString &pattern = format->text;
    int references = 0;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern.at(i);
        // Only a percent sign followed by 1 to 9 is a reference; any other one is copied as it
        // stands.
        if (c == u'%' && i + 1 < pattern.size() && pattern.at(i + 1) >= u'1' && pattern.at(i + 1) <= u'9') {
            const int shown = pattern.at(i + 1).unicode() - u'1';
            ++i;
            const Level *shownFormat = levelOf(*numbering, shown);
            // References to undefined levels, and those beyond the limit, vanish from the label
            // while the rest of the pattern is still read.
            if (!shownFormat || ++references > MaxLevelReferences)
                continue;
            // A level without a paragraph so far shows its start number but is not marked as
            // started. So a document opening on level 1 reads "1.1", and a level 0 paragraph after
            // it is still 1, not 2.
            const int valueShown = counters.started[std::size_t(shown)] ? counters.values[std::size_t(shown)]
                                                                        : startOf(shown);
            if (!appendToLabel(text, formatNumber(valueShown, shownFormat->style, LetterRun::Repeated)))
                break;
        } else if (!appendToLabel(text, QStringView(&c, 1))) {
            break;
        }
    }
    return text + format->suffix;
}

// What the end of an open element has to do. Container does nothing there, but keeps m_open in
// step with the nesting.
enum class Tag : quint8 {
    Container,
    Paragraph,
    Text,
    Table,
    Row,
};

// Elements whose content is not part of the body's text: deleted changes, instructions of
// fields, properties, drawings and text boxes, content control settings.
const QSet<QStringView> &skippedElements()
{
    // The views point at string literals, which live as long as the program. pPr is not in the set
    // because startElement reads it for the style and the list.
    static const QSet<QStringView> names = {
        u"del",    u"moveFrom", u"delText", u"instrText",  u"delInstrText", u"rPr",        u"tblPr",       u"tblGrid",
        u"trPr",   u"tcPr",     u"tblPrEx", u"sectPr",     u"sdtPr",        u"sdtEndPr",   u"drawing",     u"pict",
        u"object", u"fldData",  u"ffData",  u"background", u"customXmlPr",  u"smartTagPr", u"txbxContent", u"sym",
    };
    return names;
}

// Each start tag is counted in one of three places: m_skipDepth for ignored content,
// m_propertiesDepth from pPr down, or m_open for the rest. The end tag has to take it from the
// same place, which is why startElement and endElement both test for skipping first and for
// properties next.
class WordBodyReader
{
public:
    WordBodyReader(const QByteArray &document, WordLists &lists)
        : m_part(document)
        , m_xml(m_part.reader())
        , m_lines(LineBuilder::limitFor(document.size()))
        , m_lists(lists)
    {}

    outcome::Result<QStringList> run();

private:
    void startElement();
    void endElement();
    void paragraphProperty(QStringView name);
    void fieldCharacter();
    void text();
    void startParagraphText();

    // Has to stay declared before m_xml, which is bound to its reader: members are initialized in
    // the order of declaration.
    officexml::XmlPart m_part;
    QXmlStreamReader &m_xml;
    LineBuilder m_lines;
    WordLists &m_lists;

    std::vector<Tag> m_open;
    int m_skipDepth = 0;
    bool m_preserveSpace = false;
    // Gathers the text of one t element, which the XML reader may deliver in several pieces;
    // trimming each piece would lose spaces in the middle.
    QString m_runText;
    // Fields whose instruction is being read; only their results are text.
    std::vector<bool> m_fieldShowsResult;
    // The number of false entries in m_fieldShowsResult. Text counts only at 0, so a field nested
    // in another one's instruction adds nothing, not even its result.
    int m_fieldsInInstruction = 0;

    // The paragraph being read.
    QString m_styleId;
    // -1 where the paragraph names no list, so its style is asked; 0 takes the paragraph out of
    // the style's list.
    int m_numberingId = -1;
    int m_level = -1;
    bool m_markDeleted = false;
    int m_propertiesDepth = 0;
    // Counts pPrChange or rPrChange and the elements inside it; above 0, properties are not taken
    // over.
    int m_propertyChangeDepth = 0;
};

outcome::Result<QStringList> WordBodyReader::run()
{
    bool sawDocument = false;
    while (!m_part.atEnd()) {
        switch (m_part.next()) {
        case QXmlStreamReader::StartElement:
            // Only the root element is tested, so a well-formed part of another kind fails before
            // anything is read from it.
            if (!sawDocument) {
                sawDocument = true;
                if (!isWord(m_xml.namespaceUri()) || m_xml.name() != u"document")
                    return outcome::Result<QStringList>::failed(officexml::missingText());
            }
            startElement();
            break;
        case QXmlStreamReader::EndElement:
            endElement();
            break;
        case QXmlStreamReader::Characters:
            if (!m_skipDepth && !m_open.empty() && m_open.back() == Tag::Text && !m_fieldsInInstruction)
                m_runText += m_xml.text();
            break;
        default:
            break;
        }
        // Tested after every token, so that reading stops soon after the limit is passed and not
        // at the end of the part.
        if (m_lines.overflowed())
            return outcome::Result<QStringList>::failed(officexml::tooLarge());
    }
    // Comes before the test for a root element, so that a part broken before its root is reported
    // as broken and not as lacking text.
    if (m_xml.hasError())
        return outcome::Result<QStringList>::failed(officexml::brokenXml());
    if (!sawDocument)
        return outcome::Result<QStringList>::failed(officexml::missingText());
    return m_lines.takeLines();
}

void WordBodyReader::startElement()
{
    if (m_skipDepth) {
        ++m_skipDepth;
        return;
    }
    const QStringView ns = m_xml.namespaceUri();
    const QStringView name = m_xml.name();
    // Elements of other namespaces go with all they contain, Word's own elements inside them too.
    if (!isWord(ns)) {
        m_skipDepth = 1;
        return;
    }
    // Has to come before the test for skipped elements: rPr and del are in that set, but a del in
    // the rPr of a pPr says that the paragraph mark is deleted and must reach paragraphProperty.
    if (m_propertiesDepth) {
        ++m_propertiesDepth;
        if (m_propertyChangeDepth) {
            // A change record holds the formatting from before a tracked change, which must not
            // replace the present one. For pPr, pPrChange, pPr, numId the two depths go 1/0, 2/1,
            // 3/2, 4/3, and this numId is ignored.
            ++m_propertyChangeDepth;
        } else if (name == u"pPrChange" || name == u"rPrChange") {
            m_propertyChangeDepth = 1;
        } else {
            paragraphProperty(name);
        }
        return;
    }
    if (skippedElements().contains(name)) {
        m_skipDepth = 1;
        return;
    }

    Tag tag = Tag::Container;
    if (name == u"t") {
        tag = Tag::Text;
        m_preserveSpace = attribute(m_xml, XmlNamespace, u"space") == u"preserve";
    } else if (name == u"p") {
        tag = Tag::Paragraph;
        // One set of fields is enough, as text boxes, whose paragraphs lie inside another
        // paragraph, are skipped.
        m_styleId.clear();
        m_numberingId = -1;
        m_level = -1;
        m_markDeleted = false;
    } else if (name == u"pPr") {
        // From here to its end everything is a property, so a tab that defines a tab stop adds no
        // character to the text.
        m_propertiesDepth = 1;
        return;
    } else if (name == u"tab" || name == u"ptab") {
        if (!m_fieldsInInstruction)
            m_lines.append(u'\t');
    } else if (name == u"br" || name == u"cr") {
        // Ends the line only. No label follows, since labels are written at the end of a pPr.
        if (!m_fieldsInInstruction)
            m_lines.endParagraph();
    } else if (name == u"noBreakHyphen") {
        if (!m_fieldsInInstruction)
            m_lines.append(u'\u2011');
    } else if (name == u"fldChar") {
        fieldCharacter();
    } else if (name == u"tbl") {
        tag = Tag::Table;
        m_lines.beginTable();
    } else if (name == u"tr") {
        tag = Tag::Row;
    }
    m_open.push_back(tag);
}

void WordBodyReader::endElement()
{
    if (m_skipDepth) {
        --m_skipDepth;
        return;
    }
    if (m_propertiesDepth) {
        if (m_propertyChangeDepth)
            --m_propertyChangeDepth;
        // The label waits for the end of pPr, when style, list and level are known in whatever
        // order they came, and still goes ahead of the paragraph's runs.
        if (--m_propertiesDepth == 0)
            startParagraphText();
        return;
    }
    if (m_open.empty())
        return;
    const Tag tag = m_open.back();
    m_open.pop_back();
    switch (tag) {
    case Tag::Paragraph:
        // A deleted paragraph mark joins the paragraph to the next one.
        if (!m_markDeleted)
            m_lines.endParagraph();
        break;
    case Tag::Table:
        m_lines.endTable();
        break;
    case Tag::Row:
        m_lines.endRow();
        break;
    case Tag::Text:
        text();
        break;
    case Tag::Container:
        break;
    }
}

// Called for elements at any depth below pPr, so numId and ilvl are found inside their numPr
// without tracking it.
void WordBodyReader::paragraphProperty(QStringView name)
{
    if (name == u"pStyle")
        m_styleId = value(m_xml).toString();
    else if (name == u"numId")
        m_numberingId = number(value(m_xml), -1);
    else if (name == u"ilvl")
        m_level = number(value(m_xml), -1);
    else if (name == u"del")
        m_markDeleted = true;
}

// The paragraph's properties are read; its list label, if any, starts its text.
void WordBodyReader::startParagraphText()
{
    int numberingId = m_numberingId;
    int level = m_level;
    // A list named by the paragraph goes before the style's. A level named without a list is kept
    // for the style's list: ilvl 2 with a style of list 3 asks for label(3, 2).
    if (numberingId < 0 && !m_styleId.isEmpty())
        m_lists.styleNumbering(m_styleId, numberingId, level);
    if (numberingId <= 0)
        return;
    // Where neither the paragraph nor its styles give a level, it is level 0.
    m_lines.append(m_lists.label(numberingId, qMax(level, 0)));
}

// Keeps m_fieldsInInstruction in step with the stack. For a field inside another's instruction,
// the two begins count to 2, the inner separate goes to 1, the inner end leaves it there, and the
// outer separate reaches 0, where the result becomes text. A separate or end without a begin, or a
// second separate, changes nothing, so the count does not fall below 0.
void WordBodyReader::fieldCharacter()
{
    const QStringView type = attribute(m_xml, m_xml.namespaceUri(), u"fldCharType");
    if (type == u"begin") {
        m_fieldShowsResult.push_back(false);
        ++m_fieldsInInstruction;
    } else if (type == u"separate") {
        if (!m_fieldShowsResult.empty() && !m_fieldShowsResult.back()) {
            m_fieldShowsResult.back() = true;
            --m_fieldsInInstruction;
        }
    } else if (type == u"end") {
        if (!m_fieldShowsResult.empty()) {
            // A field that ends without a separate has no result and is still counted as being in
            // its instruction.
            if (!m_fieldShowsResult.back())
                --m_fieldsInInstruction;
            m_fieldShowsResult.pop_back();
        }
    }
}

// A text element's whitespace at either end counts only where it says so.
void WordBodyReader::text()
{
    QStringView text = m_runText;
    if (!m_preserveSpace)
        text = officexml::trimmed(text);
    if (text.contains(u'\n') || text.contains(u'\r')) {
        // Line ends in a run's text are no breaks; Word shows them as spaces.
        m_runText.replace(u'\r', u' ').replace(u'\n', u' ');
        // The replacing changed m_runText, which the earlier view pointed into, so the view has to
        // be made again.
        text = m_preserveSpace ? QStringView(m_runText) : officexml::trimmed(m_runText);
    }
    m_lines.append(text);
    // Cleared only after the append, since text is a view into it; the next t has to start empty.
    m_runText.clear();
}

} // namespace

// Numbering and styles may be empty: without numbering the labels come out empty, and without
// styles only lists named in the paragraphs themselves count. The WordLists is made anew for each
// call because its counters belong to one pass through one document, and it has to outlive the
// reader, which holds a reference to it.
outcome::Result<QStringList> readWordXml(const QByteArray &document, const QByteArray &numbering,
                                         const QByteArray &styles)
{
    WordLists lists;
    if (const outcome::Result<> read = lists.readNumbering(numbering); !read)
        return read.failedAs<QStringList>();
    if (const outcome::Result<> read = lists.readStyles(styles); !read)
        return read.failedAs<QStringList>();
    return WordBodyReader(document, lists).run();
}

} // namespace exercise
