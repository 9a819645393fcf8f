#pragma once

void KeplerComparisonSection();
