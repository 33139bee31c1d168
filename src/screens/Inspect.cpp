#include "screens/Inspect.h"

Dossier gDossiers[4];
