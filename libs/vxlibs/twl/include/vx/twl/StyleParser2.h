#pragma once

#include "vx/gp/FileName.h"
#include "vx/twl/Property.h"
#include "vx/twl/Selector.h"

#include <cstdint>
#include <deque>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace VX::GP
{
class Stream;
}

namespace VX::TWL
{

class StyleSheet;

/// Reads one style sheet with every sheet it imports, for the sheet that owns it: checks the byte-order
/// mark, runs the grammar over the text and serves it constants, imports, error texts and rules. One parser
/// per load.
class StyleParser2
{
public:
    enum eEncoding : std::int32_t
    {
        eEncodingNone = 0,
        eEncodingUTF8 = 1,
        eEncodingUTF16BE = 2,
        eEncodingUTF16LE = 3,
        eEncodingUTF32BE = 4,
        eEncodingUTF32LE = 5,
    };

    struct tPropertyValue
    {
        Property::tValue value{0.0f};
        Property::eUnit unit = Property::eUnitNone;
    };

    struct tConstant
    {
        std::string name;
        tPropertyValue value;
    };

    struct tRule
    {
        std::vector<Selector> selectors;
        std::vector<Property> properties;
        std::uint32_t line = 1;
    };

    explicit StyleParser2(const StyleSheet* owner);
    ~StyleParser2();
    StyleParser2(const StyleParser2&) = delete;
    StyleParser2& operator=(const StyleParser2&) = delete;

    bool processFile(const GP::FileName& file);
    bool processStream(GP::Stream& stream, const std::string& name);
    void checkBOM(const std::string& text);
    bool processBuffer(const std::string& text, const std::string& name);
    bool processString(const std::string& text);

    // Services of the grammar.
    void addConstant(std::uint32_t line, const tConstant& constant);
    tPropertyValue getConstValue(const std::string& name, std::uint32_t line);
    bool getConstValueImpl(const std::string& name, tPropertyValue& out) const;
    void processImport(std::uint32_t line, const std::string& name);
    void addErrorMessage(std::uint32_t line, const std::string& text);
    void addErrorMessage(const std::string& source, std::uint32_t line, const std::string& text);
    void addRule(tRule rule);

    const std::deque<tRule>& getRules() const { return m_vecRules; }
    const std::set<std::string>& getImports() const { return m_setImports; }
    eEncoding getEncoding() const { return m_eEncoding; }

private:
    bool runGrammar(const char* begin, const char* end, const std::string& name);

    const StyleSheet* m_pOwner;
    std::deque<tRule> m_vecRules;
    std::map<std::string, tPropertyValue> m_mapConstants;
    eEncoding m_eEncoding = eEncodingNone;
    /// The file being read (its path or import name); empty for a stream or a string.
    std::string m_strCurrentFile;
    std::set<std::string> m_setImports;
};

} // namespace VX::TWL
