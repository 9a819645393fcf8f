/*
 * Fills the global term tables that the chain rule multiplies by, and prints some of them. The
 * derivatives of p, e and s are written directly as single terms; those of v and E by L and G are
 * then built as products with DeDL and DeDG, so the basic tables must be filled first. Entries are
 * assigned whole before single fields are set, so repeating the calls rebuilds the same tables.
 */
#include "canonical/partials.hpp"

#include <cstdint>

#include "canonical/product.hpp"
#include "report/report.hpp"

Term DpDG = ZeroTerm;
Term DeDL = ZeroTerm;
Term DeDG = ZeroTerm;
Term DsDG = ZeroTerm;
Term DsDH = ZeroTerm;
OneBased<Term, 2> DvDL;
OneBased<Term, 2> DvDG;
Term DEDL = ZeroTerm;
Term DEDG = ZeroTerm;
OneBased<Term, 4> DvDl;
OneBased<Term, 2> DEDl;

namespace {

using slot::ECC, slot::G, slot::H, slot::L, slot::P, slot::S, slot::V;

// factor * partial, where the partial is an angle-free cosine: the one product term.
Term TimesPartial(const Term& factor, const Term& partial) {
  std::uint8_t n = 0;
  Term product = ZeroTerm;
  Term unused = ZeroTerm;
  // The count n is dropped, so the partial must be an angle-free cosine: an angle-free sine would
  // give n = 0 and a product that has lost the angle of the factor.
  MultiplyTerms(factor, partial, n, product, unused);
  return product;
}

void InitDvDMomenta() {
  // First part of dv/de: 2 (L/G)^2 sin v.
  Term factor = ZeroTerm;
  factor.coef = Real{2};
  factor.momentExp[L] = 2;
  factor.momentExp[G] = -2;
  factor.angleMult[V] = 1;
  factor.kind = 'S';
  // 2 L^2 G^-2 sin v times G^2 L^-3 e^-1 gives 2 L^-1 e^-1 sin v: the powers of G cancel.
  DvDL[1] = TimesPartial(factor, DeDL);
  DvDG[1] = TimesPartial(factor, DeDG);

  // Second part of dv/de: (1/2) (L/G)^2 e sin 2v.
  factor = ZeroTerm;
  factor.coef = Real{0.5};
  factor.momentExp[L] = 2;
  factor.momentExp[G] = -2;
  factor.factorExp[ECC] = 1;
  factor.angleMult[V] = 2;
  factor.kind = 'S';
  DvDL[2] = TimesPartial(factor, DeDL);
  DvDG[2] = TimesPartial(factor, DeDG);
}

void InitDvDl() {
  DvDl[1] = ZeroTerm;
  DvDl[1].coef = Real{1};
  DvDl[1].momentExp[L] = 3;
  DvDl[1].momentExp[G] = -3;
  DvDl[1].kind = 'C';
  // Copied before the entries differ, so that all four share (L/G)^3 and the cosine kind.
  DvDl[2] = DvDl[1];
  DvDl[3] = DvDl[1];
  DvDl[4] = DvDl[1];

  // The square of e cos v is e^2/2 + (e^2/2) cos 2v, which supplies this entry and the fourth.
  DvDl[2].coef = Real{0.5};
  DvDl[2].factorExp[ECC] = 2;

  DvDl[3].coef = Real{2};
  DvDl[3].factorExp[ECC] = 1;
  DvDl[3].angleMult[V] = 1;

  DvDl[4].coef = Real{0.5};
  DvDl[4].factorExp[ECC] = 2;
  DvDl[4].angleMult[V] = 2;
}

void InitDEDMomenta() {
  // dE/de: (L/G) sin v.
  Term factor = ZeroTerm;
  factor.coef = Real{1};
  factor.momentExp[L] = 1;
  factor.momentExp[G] = -1;
  factor.angleMult[V] = 1;
  factor.kind = 'S';
  DEDL = TimesPartial(factor, DeDL);
  DEDG = TimesPartial(factor, DeDG);
}

void InitDEDl() {
  DEDl[1] = ZeroTerm;
  DEDl[1].coef = Real{1};
  DEDl[1].momentExp[L] = 2;
  DEDl[1].momentExp[G] = -2;
  DEDl[1].kind = 'C';
  DEDl[2] = DEDl[1];

  DEDl[2].factorExp[ECC] = 1;
  DEDl[2].angleMult[V] = 1;
}

void Heading(std::string_view text) {
  WriteStr(text, 0);
  WriteLine();
}

}  // namespace

void InitBasicPartials() {
  // Kept as 2 p / G, not 2 G, so the chain through p^k restores the power it lowers: k p^(k-1) 2 p
  // / G = 2k p^k / G.
  DpDG = ZeroTerm;
  DpDG.coef = Real{2};
  DpDG.momentExp[G] = -1;
  DpDG.factorExp[P] = 1;

  // From e^2 = 1 - G^2/L^2: 2e de/dL = 2 G^2/L^3. The division by e leaves e^-1, so the term has
  // no value at e = 0.
  DeDL = ZeroTerm;
  DeDL.coef = Real{1};
  DeDL.momentExp[L] = -3;
  DeDL.momentExp[G] = 2;
  DeDL.factorExp[ECC] = -1;

  DeDG = ZeroTerm;
  DeDG.coef = Real{-1};
  DeDG.momentExp[L] = -2;
  DeDG.momentExp[G] = 1;
  DeDG.factorExp[ECC] = -1;

  DsDG = ZeroTerm;
  DsDG.coef = Real{1};
  DsDG.momentExp[G] = -3;
  DsDG.momentExp[H] = 2;
  DsDG.factorExp[S] = -1;

  DsDH = ZeroTerm;
  DsDH.coef = Real{-1};
  DsDH.momentExp[G] = -2;
  DsDH.momentExp[H] = 1;
  DsDH.factorExp[S] = -1;
}

void InitAnomalyPartials() {
  InitDvDMomenta();
  InitDvDl();
  InitDEDMomenta();
  InitDEDl();
}

// Six headings and twelve terms make the eighteen lines that the test compares, so wording and
// order matter.
void ListAnomalyPartials() {
  Heading(" for dv/dL , 2 terms");
  PrintTerm(DvDL[1]);
  PrintTerm(DvDL[2]);
  Heading(" for dv/dG , 2 terms");
  PrintTerm(DvDG[1]);
  PrintTerm(DvDG[2]);
  Heading(" for dE/dL , 1 term");
  PrintTerm(DEDL);
  Heading(" for dE/dG , 1 term");
  PrintTerm(DEDG);
  Heading(" for dv/dl , 4 terms");
  for (std::size_t i = 1; i <= 4; ++i) PrintTerm(DvDl[i]);
  Heading(" for dE/dl , 2 terms");
  for (std::size_t i = 1; i <= 2; ++i) PrintTerm(DEDl[i]);
}
