// The partial derivatives the chain rule needs, as constant term tables: p, e, s by the
// momenta, and the true anomaly v and the eccentric anomaly E by L, G (at fixed l) and by l.
// Lowercase e is the eccentricity, capital E the eccentric anomaly; lowercase l the mean
// anomaly, capital L its momentum. A table stands for the sum of its entries.
//
// From p = G^2 (mu = 1), 1 - e^2 = (G/L)^2, cos i = H/G and Kepler's equation:
//   dv/de = (L/G)^2 (2 sin v + (e/2) sin 2v)     dE/de = (L/G) sin v
//   dv/dl = (L/G)^3 (1 + e cos v)^2              dE/dl = (L/G)^2 (1 + e cos v)
#pragma once

#include "canonical/term.hpp"

extern Term DpDG;               // 2 p / G
extern Term DeDL;               // G^2 / (L^3 e)
extern Term DeDG;               // -G / (L^2 e)
extern Term DsDG;               // H^2 / (G^3 s)
extern Term DsDH;               // -H / (G^2 s)
extern OneBased<Term, 2> DvDL;  // dv/de * de/dL
extern OneBased<Term, 2> DvDG;  // dv/de * de/dG
extern Term DEDL;               // dE/de * de/dL
extern Term DEDG;               // dE/de * de/dG
extern OneBased<Term, 4> DvDl;  // (L/G)^3 (1 + e^2/2 + 2e cos v + (e^2/2) cos 2v)
extern OneBased<Term, 2> DEDl;  // (L/G)^2 (1 + e cos v)

// InitBasicPartials: fills DpDG, DeDL, DeDG, DsDG and DsDH.
void InitBasicPartials();

// InitAnomalyPartials: fills the tables of v and E; needs InitBasicPartials first, since the
// derivatives by L and G are products with de/dL and de/dG.
void InitAnomalyPartials();

// ListAnomalyPartials: writes the six tables of v and E to the report, 18 lines.
void ListAnomalyPartials();
