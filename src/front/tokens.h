// Grammar token codes. Fixed numbers: the keyword table stores them and the
// bison grammar declares its terminals with the same values
// ("%token CALL_NAME 258" ... "%token UNARY 310", every one of them, so that
// bison's own YYUNDEF lands on 311 as below).
//
// This header stands in for the token enum bison would write: it defines
// YYTOKENTYPE, so a bison parser that includes it first (in "%code requires")
// skips its own copy and both sides share one enum.
#pragma once

#ifndef YYTOKENTYPE
#define YYTOKENTYPE
enum yytokentype {
    YYEMPTY = -2,
    YYEOF = 0,
    YYerror = 256,
    YYUNDEF = 311,
    CALL_NAME = 258,
    NAME = 259,
    REGEXP = 260,
    FILE_TEXT = 261,
    NUMBER_CONST = 262,
    STRING_CONST = 263,
    TYPED_REGEXP = 264,
    COMPARISON = 265,
    OUTPUT_REDIRECT = 266,
    INPUT_PIPE = 267,
    COMPOUND_ASSIGN = 268,
    ASSIGN = 269,
    MATCH_OP = 270,
    TOKEN_UNUSED_271 = 271,     // never produced
    SUBSCRIPTS_END = 272,
    KW_BEGIN = 273,
    KW_END = 274,
    KW_IF = 275,
    KW_ELSE = 276,
    KW_RETURN = 277,
    KW_DELETE = 278,
    KW_SWITCH = 279,
    KW_CASE = 280,
    KW_DEFAULT = 281,
    KW_WHILE = 282,
    KW_DO = 283,
    KW_FOR = 284,
    KW_BREAK = 285,
    KW_CONTINUE = 286,
    KW_PRINT = 287,
    KW_PRINTF = 288,
    KW_NEXT = 289,
    KW_EXIT = 290,
    KW_FUNCTION = 291,
    KW_BEGINFILE = 292,
    KW_ENDFILE = 293,
    KW_GETLINE = 294,
    KW_NEXTFILE = 295,
    KW_IN = 296,
    AND_OP = 297,
    OR_OP = 298,
    INCREMENT = 299,
    DECREMENT = 300,
    BUILTIN = 301,
    KW_LENGTH = 302,
    END_OF_SOURCE = 303,
    KW_INCLUDE = 304,
    KW_EVAL = 305,
    KW_LOAD = 306,
    KW_NAMESPACE = 307,
    NEWLINE = 308,
    SLASH_EQUAL = 309,
    UNARY = 310,                // precedence marker only
};
typedef enum yytokentype yytoken_kind_t;
#endif
