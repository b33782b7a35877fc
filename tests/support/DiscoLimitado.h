/*
 * Gives tests a folder with a chosen amount of free space. DiscoLimitado mounts a tmpfs of the
 * requested size over a fresh mkdtemp folder. If the mount fails, or SISREP_DISCO_VFS is "1", it
 * instead activates VfsLimitado, a process-wide singleton registered as SQLite's default VFS,
 * which charges the growth of files whose path starts with the folder against an atomic budget.
 * Enche and Esvazia reduce and restore the free space, either by writing a filler file or by
 * setting that budget; Livre reads statvfs or the budget. The singleton holds a single folder:
 * each Ativa replaces the one before.
 */
#pragma once

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace sisrep::test {

namespace detalhe_disco {

/// @brief A VFS over SQLite's default one that refuses to let the files of one folder grow beyond
/// a budget of bytes, as a full disk does (SQLITE_FULL); rewriting bytes already there still works.
/// The stand-in for a small file system where mounting one is not allowed.
class VfsLimitado {
public:
    // UINTMAX_MAX means no limit, and Consome and Devolve leave that value untouched.
    static constexpr std::uintmax_t kSemLimite = UINTMAX_MAX;

    // The static SQLite callbacks reach the shared state through this instance.
    static VfsLimitado& Instancia() {
        static VfsLimitado vfs;
        return vfs;
    }

    // Copies the current default VFS and replaces only xOpen and xDelete, so every other VFS call
    // still goes to the real one. szOsFile grows by the size of Arquivo, so SQLite allocates room
    // for the wrapper followed by the real file structure. Registering as default makes
    // connections opened afterwards use it. The budget starts unlimited, so nothing is refused
    // until Enche sets a limit.
    void Ativa(const std::string& pasta) {
        m_pasta = pasta;
        m_livre = kSemLimite;
        m_real = sqlite3_vfs_find(nullptr);
        m_vfs = *m_real;
        // The copied link belongs to the real VFS's list entry, so it is cleared before
        // registering.
        m_vfs.pNext = nullptr;
        m_vfs.zName = "sisrep-disco-limitado";
        m_vfs.szOsFile = static_cast<int>(sizeof(Arquivo)) + m_real->szOsFile;
        m_vfs.xOpen = Abre;
        m_vfs.xDelete = Apaga;
        sqlite3_vfs_register(&m_vfs, 1);
    }
    void Desativa() {
        // Makes the real VFS the default again for new connections.
        sqlite3_vfs_unregister(&m_vfs);
        sqlite3_vfs_register(m_real, 1);
    }
    std::uintmax_t Livre() const { return m_livre; }
    void DefineLivre(std::uintmax_t bytes) { m_livre = bytes; }

private:
    // base comes first so a sqlite3_file* can be cast to Arquivo*. real points just past the
    // wrapper, where the real VFS keeps its own file. limitado is fixed when the file opens.
    struct Arquivo {
        sqlite3_file base;
        sqlite3_file* real;
        bool limitado;
    };

    // A prefix match on the path. A null name, as with temporary files opened without one, is
    // never limited.
    bool NaPasta(const char* nome) const {
        return nome && std::strncmp(nome, m_pasta.c_str(), m_pasta.size()) == 0;
    }

    /// Takes `bytes` of the budget; false when they are not there.
    bool Consome(std::uintmax_t bytes) {
        // On failure, compare_exchange_weak reloads livre, so both checks run again against the
        // newest value. With a budget of 100, taking 30 leaves 70; asking for 120 fails and takes
        // nothing.
        auto livre = m_livre.load();
        do {
            if (livre == kSemLimite)
                return true;
            if (bytes > livre)
                return false;
        } while (!m_livre.compare_exchange_weak(livre, livre - bytes));
        return true;
    }
    void Devolve(std::uintmax_t bytes) {
        auto livre = m_livre.load();
        // Skipped when unlimited, so the UINTMAX_MAX marker is never added to.
        while (livre != kSemLimite && !m_livre.compare_exchange_weak(livre, livre + bytes)) {
        }
    }

    static sqlite3_file* Real(sqlite3_file* arquivo) { return reinterpret_cast<Arquivo*>(arquivo)->real; }

    static int Fecha(sqlite3_file* a) {
        // The real file's pMethods can be null after a failed open, so it is checked before
        // closing. Clearing the wrapper's pMethods marks the handle as closed.
        const int rc = Real(a)->pMethods ? Real(a)->pMethods->xClose(Real(a)) : SQLITE_OK;
        a->pMethods = nullptr;
        return rc;
    }
    static int Le(sqlite3_file* a, void* dados, int n, sqlite3_int64 posicao) {
        return Real(a)->pMethods->xRead(Real(a), dados, n, posicao);
    }
    // Only growth past the current size uses the budget. Writing 4096 bytes at offset 8192 into a
    // 10000-byte file takes 12288 - 10000 = 2288 bytes; a write inside the file takes nothing.
    // Failing to read the size turns the write into an I/O error.
    static int Grava(sqlite3_file* a, const void* dados, int n, sqlite3_int64 posicao) {
        if (reinterpret_cast<Arquivo*>(a)->limitado) {
            sqlite3_int64 tamanho = 0;
            if (Real(a)->pMethods->xFileSize(Real(a), &tamanho) != SQLITE_OK)
                return SQLITE_IOERR_WRITE;
            const sqlite3_int64 fim = posicao + n;
            if (fim > tamanho && !Instancia().Consome(static_cast<std::uintmax_t>(fim - tamanho)))
                return SQLITE_FULL;
        }
        return Real(a)->pMethods->xWrite(Real(a), dados, n, posicao);
    }
    static int Trunca(sqlite3_file* a, sqlite3_int64 novo) {
        sqlite3_int64 tamanho = 0;
        Real(a)->pMethods->xFileSize(Real(a), &tamanho);
        const int rc = Real(a)->pMethods->xTruncate(Real(a), novo);
        // Bytes go back to the budget only when the truncate succeeded, the file is limited and it
        // actually shrank.
        if (rc == SQLITE_OK && reinterpret_cast<Arquivo*>(a)->limitado && tamanho > novo)
            Instancia().Devolve(static_cast<std::uintmax_t>(tamanho - novo));
        return rc;
    }
    static int Sincroniza(sqlite3_file* a, int flags) { return Real(a)->pMethods->xSync(Real(a), flags); }
    static int Tamanho(sqlite3_file* a, sqlite3_int64* t) { return Real(a)->pMethods->xFileSize(Real(a), t); }
    static int Trava(sqlite3_file* a, int n) { return Real(a)->pMethods->xLock(Real(a), n); }
    static int Destrava(sqlite3_file* a, int n) { return Real(a)->pMethods->xUnlock(Real(a), n); }
    static int Reservada(sqlite3_file* a, int* r) {
        return Real(a)->pMethods->xCheckReservedLock(Real(a), r);
    }
    static int Controle(sqlite3_file* a, int op, void* p) {
        return Real(a)->pMethods->xFileControl(Real(a), op, p);
    }
    static int Setor(sqlite3_file* a) { return Real(a)->pMethods->xSectorSize(Real(a)); }
    static int Caracteristicas(sqlite3_file* a) { return Real(a)->pMethods->xDeviceCharacteristics(Real(a)); }
    static int MapeiaShm(sqlite3_file* a, int i, int t, int e, void volatile** p) {
        return Real(a)->pMethods->xShmMap(Real(a), i, t, e, p);
    }
    static int TravaShm(sqlite3_file* a, int o, int n, int f) {
        return Real(a)->pMethods->xShmLock(Real(a), o, n, f);
    }
    static void BarreiraShm(sqlite3_file* a) { Real(a)->pMethods->xShmBarrier(Real(a)); }
    static int DesmapeiaShm(sqlite3_file* a, int apaga) {
        return Real(a)->pMethods->xShmUnmap(Real(a), apaga);
    }
    static int Busca(sqlite3_file* a, sqlite3_int64 o, int n, void** p) {
        return Real(a)->pMethods->xFetch(Real(a), o, n, p);
    }
    static int Solta(sqlite3_file* a, sqlite3_int64 o, void* p) {
        return Real(a)->pMethods->xUnfetch(Real(a), o, p);
    }

    static int Abre(sqlite3_vfs*, sqlite3_filename nome, sqlite3_file* arquivo, int flags, int* saida) {
        // Version 3 of the method table, so shared-memory and memory-map calls are forwarded too.
        static const sqlite3_io_methods metodos = {
            3,        Fecha,       Le,           Grava,    Trunca, Sincroniza,      Tamanho,
            Trava,    Destrava,    Reservada,    Controle, Setor,  Caracteristicas, MapeiaShm,
            TravaShm, BarreiraShm, DesmapeiaShm, Busca,    Solta};
        auto& vfs = Instancia();
        auto* proprio = reinterpret_cast<Arquivo*>(arquivo);
        // The real file lives right after the wrapper, inside the szOsFile bytes SQLite allocated.
        proprio->real = reinterpret_cast<sqlite3_file*>(proprio + 1);
        proprio->limitado = vfs.NaPasta(nome);
        const int rc = vfs.m_real->xOpen(vfs.m_real, nome, proprio->real, flags, saida);
        // When the real open leaves no methods, the wrapper has none either, so SQLite will not
        // call Fecha on a file that never opened.
        arquivo->pMethods = proprio->real->pMethods ? &metodos : nullptr;
        return rc;
    }
    static int Apaga(sqlite3_vfs*, const char* nome, int sincroniza) {
        auto& vfs = Instancia();
        std::error_code erro;
        // The size is read before deleting, since it is gone afterwards. Files outside the folder
        // count as 0 bytes, and a failed size read or a failed delete returns nothing to the
        // budget.
        const auto tamanho = vfs.NaPasta(nome) ? std::filesystem::file_size(nome, erro) : 0;
        const int rc = vfs.m_real->xDelete(vfs.m_real, nome, sincroniza);
        if (rc == SQLITE_OK && !erro)
            vfs.Devolve(tamanho);
        return rc;
    }

    std::string m_pasta;
    std::atomic<std::uintmax_t> m_livre{kSemLimite};
    sqlite3_vfs* m_real = nullptr;
    sqlite3_vfs m_vfs{};
};

} // namespace detalhe_disco

/// @brief A folder whose disk fills up, so that writes meet a real full disk: a tmpfs of the given
/// size mounted for the test (root, as in the build container). Where mounting is refused, or with
/// `SISREP_DISCO_VFS=1`, SQLite's writes under the folder go through a VFS that refuses to grow the
/// files beyond the room `Enche` leaves; `Montado` then says false and a test of files written
/// without SQLite (or by another process) skips itself.
class DiscoLimitado {
public:
    explicit DiscoLimitado(std::uintmax_t bytes) {
        // mkdtemp replaces the XXXXXX in place, which the writable std::string buffer allows.
        std::string modelo = (std::filesystem::temp_directory_path() / "sisrep-disco-XXXXXX").string();
        if (!::mkdtemp(modelo.data()))
            throw std::runtime_error("mkdtemp falhou");
        m_caminho = modelo;
        const char* forcaVfs = std::getenv("SISREP_DISCO_VFS");
        const std::string opcoes = "size=" + std::to_string(bytes) + ",mode=0755";
        // The mount needs privileges; nosuid and nodev keep the tmpfs from honouring set-id files
        // or device nodes.
        m_montado = !(forcaVfs && std::string(forcaVfs) == "1") &&
                    ::mount("tmpfs", m_caminho.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, opcoes.c_str()) == 0;
        if (!m_montado)
            detalhe_disco::VfsLimitado::Instancia().Ativa(Pasta());
    }
    ~DiscoLimitado() {
        // A lazy detach lets the unmount go ahead even while files in the folder are still open;
        // remove_all then ignores any errors through the error_code.
        if (m_montado)
            ::umount2(m_caminho.c_str(), MNT_DETACH);
        else
            detalhe_disco::VfsLimitado::Instancia().Desativa();
        std::error_code erro;
        std::filesystem::remove_all(m_caminho, erro);
    }
    DiscoLimitado(const DiscoLimitado&) = delete;
    DiscoLimitado& operator=(const DiscoLimitado&) = delete;

    /// True on a real file system of its own; false when only SQLite's writes are limited.
    bool Montado() const { return m_montado; }
    /// The folder as the program writes it: ending in "/".
    std::string Pasta() const { return m_caminho.string() + "/"; }
    std::string Arquivo(const std::string& nome) const { return (m_caminho / nome).string(); }

    std::uintmax_t Livre() const {
        if (!m_montado)
            return detalhe_disco::VfsLimitado::Instancia().Livre();
        struct statvfs estado {};
        if (::statvfs(m_caminho.c_str(), &estado) != 0)
            return 0;
        // f_bavail is the number of blocks free to unprivileged users, and f_frsize is the block
        // size; a statvfs failure reports 0.
        return static_cast<std::uintmax_t>(estado.f_bavail) * estado.f_frsize;
    }

    /// Takes up the room until about `restantes` bytes stay free.
    void Enche(std::uintmax_t restantes) {
        if (!m_montado) {
            detalhe_disco::VfsLimitado::Instancia().DefineLivre(restantes);
            return;
        }
        // The filler file is opened in append mode inside the folder, so repeated calls keep
        // growing it.
        const int fd = ::open(Arquivo(kEnchimento).c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
        if (fd < 0)
            throw std::runtime_error("não foi possível criar o arquivo de enchimento");
        std::vector<char> bloco(4096, 'x');
        // Each write is at most 4096 bytes and at most the remaining gap. The loop also stops on a
        // failed or zero-byte write, as when the disk fills first.
        while (Livre() > restantes) {
            const auto falta = Livre() - restantes;
            if (::write(fd, bloco.data(), std::min<std::uintmax_t>(falta, bloco.size())) <= 0)
                break;
        }
        ::close(fd);
    }
    /// Gives the room back.
    void Esvazia() {
        if (!m_montado)
            detalhe_disco::VfsLimitado::Instancia().DefineLivre(detalhe_disco::VfsLimitado::kSemLimite);
        else
            std::filesystem::remove(Arquivo(kEnchimento));
    }

    static constexpr const char* kEnchimento = "enchimento.tmp";

private:
    std::filesystem::path m_caminho;
    bool m_montado = false;
};

} // namespace sisrep::test
