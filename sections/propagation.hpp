#pragma once

void PropagationSection();
