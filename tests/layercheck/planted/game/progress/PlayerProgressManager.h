// PlayerProgressManager: the higher folder the planted include reaches.
#pragma once
