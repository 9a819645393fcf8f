#pragma once

void CanonicalSection();
