/*
 * Expands the {{...}} fields of SVG sources by evaluating small expressions and pulling in other
 * files. ExpandTemplate copies plain text through and sends each field either to EvalExpression,
 * which runs a Parser over it, or to the include branch, which calls ExpandTemplate again with
 * extra variables. Included text passes through SuffixIds so that its ids stay distinct, using a
 * per-thread counter that restarts with each outermost call. Errors in a template are reported by
 * throwing TemplateError.
 */
#include "Template.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace {

// Recursive descent parser that computes values while it reads, without building a tree. Each
// method handles one precedence level and calls the next tighter one for its operands, from
// ternary down to primary.
class Parser {
public:
    Parser(const std::string& Text, const TemplateVars& Vars) : s_(Text), vars_(Vars) {}

    TemplateValue Run() {
        TemplateValue v = ternary();
        skip();
        // Leftover text means the expression ended early, as in "1 2", and must not be silently
        // ignored.
        if (p_ != s_.size()) fail("unexpected '" + s_.substr(p_) + "'");
        return v;
    }

private:
    [[noreturn]] void fail(const std::string& Why) const { throw TemplateError("in {{" + s_ + "}}: " + Why); }

    void skip() {
        while (p_ < s_.size() && std::isspace(static_cast<unsigned char>(s_[p_]))) ++p_;
    }
    // Skips blanks, then consumes Token only if it comes next; on a mismatch the caller can simply
    // try another token.
    bool eat(const char* Token) {
        skip();
        size_t n = std::char_traits<char>::length(Token);
        if (s_.compare(p_, n, Token) != 0) return false;
        // keep "<" from eating the start of "<=", and so on
        if (n == 1 && p_ + 1 < s_.size() && (Token[0] == '<' || Token[0] == '>' || Token[0] == '!' || Token[0] == '=') &&
            s_[p_ + 1] == '=')
            return false;
        p_ += n;
        return true;
    }
    // Texts pass through the parser unchanged until an operator, condition or function needs a
    // number; only then is the type checked.
    static double num(const TemplateValue& V) {
        if (V.IsText) throw TemplateError("text '" + V.Text + "' used as a number");
        return V.Number;
    }
    static TemplateValue N(double V) { return TemplateValue{false, V, {}}; }

    TemplateValue ternary() {
        TemplateValue c = logicOr();
        if (!eat("?")) return c;
        TemplateValue a = ternary();
        if (!eat(":")) fail("':' expected");
        // Both branches are evaluated, since reading and computing are one walk, so an error in
        // the branch not chosen still throws. The recursion makes a ? b : c ? d : e group to the
        // right.
        TemplateValue b = ternary();
        return num(c) != 0 ? a : b;
    }
    TemplateValue logicOr() {
        TemplateValue a = logicAnd();
        while (eat("||")) {
            // The right side is evaluated even when the left already decides the result, because
            // its characters must be consumed.
            double b = num(logicAnd());
            a = N((num(a) != 0 || b != 0) ? 1 : 0);
        }
        return a;
    }
    TemplateValue logicAnd() {
        TemplateValue a = compare();
        while (eat("&&")) {
            double b = num(compare());
            a = N((num(a) != 0 && b != 0) ? 1 : 0);
        }
        return a;
    }
    // Comparisons give 1 or 0 and chain from the left: 3 > 2 > 1 becomes 1 > 1, which is 0.
    // Two-character operators are tried before their one-character beginnings.
    TemplateValue compare() {
        TemplateValue a = sum();
        for (;;) {
            if (eat("<=")) a = N(num(a) <= num(sum()));
            else if (eat(">=")) a = N(num(a) >= num(sum()));
            else if (eat("==")) a = N(num(a) == num(sum()));
            else if (eat("!=")) a = N(num(a) != num(sum()));
            else if (eat("<")) a = N(num(a) < num(sum()));
            else if (eat(">")) a = N(num(a) > num(sum()));
            else return a;
        }
    }
    // Looping, rather than recursing, groups from the left: 10 - 4 - 3 is 3, not 9.
    TemplateValue sum() {
        TemplateValue a = product();
        for (;;) {
            if (eat("+")) a = N(num(a) + num(product()));
            else if (eat("-")) a = N(num(a) - num(product()));
            else return a;
        }
    }
    TemplateValue product() {
        TemplateValue a = unary();
        for (;;) {
            if (eat("*")) a = N(num(a) * num(unary()));
            else if (eat("/")) {
                double b = num(unary());
                if (b == 0) fail("division by zero");
                a = N(num(a) / b);
            } else if (eat("%")) {
                double b = num(unary());
                if (b == 0) fail("division by zero");
                // The remainder takes the sign of the left operand, so -1 % 4 is -1.
                a = N(std::fmod(num(a), b));
            } else
                return a;
        }
    }
    TemplateValue unary() {
        if (eat("-")) return N(-num(unary()));
        if (eat("!")) return N(num(unary()) == 0);
        if (eat("+")) return N(num(unary()));
        return primary();
    }
    TemplateValue primary() {
        skip();
        if (p_ >= s_.size()) fail("value expected");
        if (eat("(")) {
            TemplateValue v = ternary();
            if (!eat(")")) fail("')' expected");
            return v;
        }
        char c = s_[p_];
        if (c == '\'') {
            // There is no escape character: a text ends at the next single quote and cannot
            // contain one.
            size_t e = s_.find('\'', p_ + 1);
            if (e == std::string::npos) fail("unclosed text");
            TemplateValue v{true, 0, s_.substr(p_ + 1, e - p_ - 1)};
            p_ = e + 1;
            return v;
        }
        if (std::isdigit(static_cast<unsigned char>(c)) || c == '.') {
            size_t used = 0;
            // Reads the longest number at this point and reports its length: "1.5*f" gives 1.5 and
            // moves on by 3.
            double v = std::stod(s_.substr(p_), &used);
            p_ += used;
            return N(v);
        }
        if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
            size_t b = p_;
            while (p_ < s_.size() && (std::isalnum(static_cast<unsigned char>(s_[p_])) || s_[p_] == '_')) ++p_;
            std::string name = s_.substr(b, p_ - b);
            // A bracket after the name decides that it is a function, so a variable may share a
            // function's name. pi is tested before the variables and cannot be replaced by one.
            if (eat("(")) return call(name);
            if (name == "pi") return N(M_PI);
            auto it = vars_.find(name);
            if (it == vars_.end()) fail("unknown name '" + name + "'");
            return it->second;
        }
        fail(std::string("unexpected '") + c + "'");
    }
    TemplateValue call(const std::string& Name) {
        std::vector<double> a;
        if (!eat(")")) {
            do a.push_back(num(ternary()));
            while (eat(","));
            if (!eat(")")) fail("')' expected");
        }
        auto need = [&](size_t k) {
            if (a.size() != k) fail(Name + " takes " + std::to_string(k) + " argument(s)");
        };
        // The comma operator runs the count check first, so a[0] is not read from a list of the
        // wrong length. The lines below work the same way.
        if (Name == "sin") return need(1), N(std::sin(a[0]));
        if (Name == "cos") return need(1), N(std::cos(a[0]));
        if (Name == "tan") return need(1), N(std::tan(a[0]));
        if (Name == "abs") return need(1), N(std::fabs(a[0]));
        if (Name == "floor") return need(1), N(std::floor(a[0]));
        if (Name == "ceil") return need(1), N(std::ceil(a[0]));
        if (Name == "round") return need(1), N(std::round(a[0]));
        if (Name == "sqrt") return need(1), N(std::sqrt(a[0]));
        if (Name == "min") return need(2), N(std::min(a[0], a[1]));
        if (Name == "max") return need(2), N(std::max(a[0], a[1]));
        // The upper bound is applied last and wins if the bounds cross: clamp(7, 0, 5) is 5.
        if (Name == "clamp") return need(3), N(std::min(std::max(a[0], a[1]), a[2]));
        // t is not limited to 0..1: mix(10, 20, 0.25) is 12.5 and mix(10, 20, 2) is 30.
        if (Name == "mix") return need(3), N(a[0] + (a[1] - a[0]) * a[2]);
        // a smooth 0..1..0 bump over t in 0..1
        if (Name == "pulse") return need(1), N(0.5 - 0.5 * std::cos(2 * M_PI * a[0]));
        fail("unknown function '" + Name + "'");
    }

    // Held by reference, so the text and variables must outlive the parser; EvalExpression
    // finishes with it within one statement.
    const std::string& s_;
    const TemplateVars& vars_;
    size_t p_ = 0;
};

// Gives every id of an included source a suffix, so that two includes of the
// same file with different vars keep their own gradients and clips.
std::string SuffixIds(const std::string& Svg, const std::string& Suffix) {
    std::vector<std::string> ids;
    // The leading blank keeps attributes whose names merely end in "id" from matching.
    for (size_t p = Svg.find(" id=\""); p != std::string::npos; p = Svg.find(" id=\"", p + 1)) {
        size_t b = p + 5, e = Svg.find('"', b);
        if (e != std::string::npos) ids.push_back(Svg.substr(b, e - b));
    }
    std::string out = Svg;
    for (const std::string& id : ids) {
        // The definition and both kinds of reference change together. The closing quote or bracket
        // is part of the match, so id "a" leaves "ab" alone. References to ids not defined in this
        // text stay as they are and can still point into the including document.
        for (const std::string& form : {"id=\"" + id + "\"", "url(#" + id + ")", "href=\"#" + id + "\""}) {
            std::string repl = form;
            repl.insert(form.find(id) + id.size(), Suffix);
            for (size_t p = out.find(form); p != std::string::npos; p = out.find(form, p + repl.size()))
                out.replace(p, form.size(), repl);
        }
    }
    return out;
}

// Counts includes across all nesting levels of one expansion, so no two share a suffix; being per
// thread, parallel expansions do not disturb each other.
thread_local int includeCount = 0;

}  // namespace

TemplateValue EvalExpression(const std::string& Expr, const TemplateVars& Vars) { return Parser(Expr, Vars).Run(); }

std::string FormatNumber(double V) {
    // Such values would print as zero anyway, but a negative one would become "-0.0000"; this
    // drops the sign.
    if (std::fabs(V) < 5e-5) V = 0;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.4f", V);
    std::string s = buf;
    while (!s.empty() && s.back() == '0') s.pop_back();
    // The four decimals guarantee a point that stops the stripping of zeros: 100 goes from
    // "100.0000" to "100." and then "100", not "1".
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
}

std::string ExpandTemplate(const std::string& Source, const TemplateVars& Vars, const std::string& Folder, int Depth) {
    // Stops a file that includes itself, directly or through others, from recursing without end.
    if (Depth > 8) throw TemplateError("includes nested too deep");
    // Restarting at the outermost call gives the same source the same ids each time; nested calls
    // must keep counting.
    if (Depth == 0) includeCount = 0;
    std::string out;
    out.reserve(Source.size());
    size_t p = 0;
    for (;;) {
        size_t b = Source.find("{{", p);
        if (b == std::string::npos) break;
        // The first closing pair ends the field, even inside quotes.
        size_t e = Source.find("}}", b + 2);
        if (e == std::string::npos) throw TemplateError("unclosed {{");
        out.append(Source, p, b - p);
        std::string field = Source.substr(b + 2, e - b - 2);
        if (!field.empty() && field[0] == '>') {
            // {{>file.svg name=expr ...}}: the file expanded with these vars added
            std::istringstream words(field.substr(1));
            std::string name, arg;
            words >> name;
            // The name is appended to Folder, so absolute names and names containing two dots in a
            // row are refused.
            if (name.empty() || name.find("..") != std::string::npos || name[0] == '/')
                throw TemplateError("bad include '" + name + "'");
            // A copy, so the added variables end with this include and the caller's stay
            // unchanged.
            TemplateVars inner = Vars;
            std::string rest;
            std::getline(words, rest);
            size_t q = 0;
            while (q < rest.size()) {
                while (q < rest.size() && std::isspace(static_cast<unsigned char>(rest[q]))) ++q;
                if (q >= rest.size()) break;
                size_t eq = rest.find('=', q);
                if (eq == std::string::npos) throw TemplateError("include argument without '=' in {{" + field + "}}");
                std::string key = rest.substr(q, eq - q);
                // the value runs to the next blank outside quotes and brackets
                size_t v = eq + 1;
                // In "w=max(3, 4) h=2" the blank inside the brackets does not end w's value, while
                // the one after them does.
                int depth = 0;
                bool quoted = false;
                for (; v < rest.size(); ++v) {
                    char c = rest[v];
                    if (c == '\'') quoted = !quoted;
                    else if (!quoted && c == '(') ++depth;
                    else if (!quoted && c == ')') --depth;
                    else if (!quoted && depth == 0 && std::isspace(static_cast<unsigned char>(c))) break;
                }
                // Evaluated with the caller's variables, not those added so far: in "x=1 y=x", y
                // gets the outer x.
                inner[key] = EvalExpression(rest.substr(eq + 1, v - eq - 1), Vars);
                q = v;
            }
            std::ifstream in(Folder + "/" + name, std::ios::binary);
            if (!in) throw TemplateError("cannot read include '" + name + "'");
            std::stringstream ss;
            ss << in.rdbuf();
            // The file is expanded before its ids are changed, so ids from deeper includes gain
            // one more suffix at each level.
            out += SuffixIds(ExpandTemplate(ss.str(), inner, Folder, Depth + 1), "_i" + std::to_string(++includeCount));
        } else {
            TemplateValue v = EvalExpression(field, Vars);
            // Inserted text is not scanned again, so braces inside a variable's text stay as they
            // are.
            out += v.IsText ? v.Text : FormatNumber(v.Number);
        }
        p = e + 2;
    }
    // Copies what follows the last field, or the whole source if it has none.
    out.append(Source, p, std::string::npos);
    return out;
}
