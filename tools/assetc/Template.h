// Per-frame templates for SVG sources.
//
// A source may hold {{expression}} fields, expanded once per pattern:
//   numbers, + - * / %, comparisons (< <= > >= == !=), && ||, !, a ? b : c, parentheses;
//   functions sin cos tan abs floor ceil round sqrt min max clamp(x,lo,hi) mix(a,b,t) pulse(t);
//   variables: f (pattern index), n (pattern count), t (f / n), pi, and the image's own vars.
// A var is a number, a text, or a list with one entry per pattern (picked by f).
// Texts are written in single quotes. A field whose value is a text inserts it;
// {{>file.svg name=expr ...}} inserts another source of the same folder, expanded
// with the current vars plus the given ones.
#pragma once

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

struct TemplateValue {
    bool IsText = false;
    double Number = 0;
    std::string Text;
};

using TemplateVars = std::map<std::string, TemplateValue>;

struct TemplateError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Evaluates one expression; throws TemplateError.
TemplateValue EvalExpression(const std::string& Expr, const TemplateVars& Vars);

// Expands every field of Source. Folder is where {{>file}} includes are read.
std::string ExpandTemplate(const std::string& Source, const TemplateVars& Vars, const std::string& Folder,
                           int Depth = 0);

// A number as SVG text: up to 4 decimals, no trailing zeros.
std::string FormatNumber(double V);
