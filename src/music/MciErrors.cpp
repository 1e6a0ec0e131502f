// SPDX-License-Identifier: MIT
#include "MciErrors.h"

#include <map>

namespace music {

// Finds the French text for a media code in a fixed table. A code without an entry, mci::Ok among
// them, gives nothing, so a caller must be ready to report the bare number. A new code in the
// header stays without text until it gets an entry here.
std::optional<std::string> MciErrorString(MciCode code) {
    // Built once, on the first call, which the language makes safe between threads; being const
    // afterwards, it needs no lock.
    static const std::map<MciCode, std::string> texts = {
        {mci::NoSoundOutput, "Aucune sortie sonore n'a pu être ouverte. Vérifiez que le serveur "
                             "de son ou la carte son fonctionne."},
        {mci::OutOfMemory, "La mémoire est insuffisante pour effectuer cette opération. Fermez "
                           "une ou plusieurs applications, puis réessayez."},
        {mci::CannotLoadDriver, "Le pilote du séquenceur MIDI ne peut pas être chargé."},
        {mci::FileNotFound, "Le fichier spécifié est introuvable. Vérifiez que le chemin et le "
                            "nom de fichier sont corrects."},
        {mci::NoDeviceForExtension,
         "Aucun périphérique n'est associé à l'extension de fichier spécifiée : aucune banque "
         "de sons General MIDI n'est installée."},
        {mci::InvalidFile, "Le fichier spécifié ne peut pas être lu par le périphérique MCI "
                           "indiqué. Le fichier est peut-être endommagé ou dans un format "
                           "incorrect."},
        {mci::FileRead, "Impossible de lire le fichier spécifié. Vérifiez qu'il est lisible et "
                        "que le disque fonctionne."},
    };
    const auto found = texts.find(code);
    if (found == texts.end()) {
        return std::nullopt;
    }
    // The caller gets its own copy, not a reference into the table.
    return found->second;
}

} // namespace music
